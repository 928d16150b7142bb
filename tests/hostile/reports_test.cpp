// Reports a terminal sends on its own (mouse reports from a terminal left in
// a mouse mode, replies to another program's queries) arriving while a field
// is being typed: nothing of them lands in the field.
#include "apply_session.h"

#include <gtest/gtest.h>

using namespace apply_session;
using pty_vterm::Terminal;

namespace {

struct Report {
    const char *what;
    std::string bytes;
};

TEST(TerminalReports, NothingOfThemIsTypedIntoAField) {
    const Report reports[] = {
        {"X10 mouse press", "\x1b[M #$"},
        {"X10 mouse, UTF-8 coordinates", "\x1b[M \xc3\xa0\xc2\xa1"},
        {"SGR mouse press and release", "\x1b[<0;12;5M\x1b[<0;12;5m"},
        {"urxvt mouse", "\x1b[32;12;5M"},
        {"DCS reply", "\x1bP1$r0m\x1b\\"},
        {"APC reply", "\x1b_Gi=31;OK\x1b\\"},
        {"PM and SOS strings", "\x1b^private\x1b\\\x1bXstring\x1b\\"},
        {"OSC colour reply", "\x1b]11;rgb:0000/0000/0000\x07"},
    };
    Terminal t(50, 80);
    ASSERT_TRUE(t.spawn({APPLY_PROGRAM}, program_options()));
    ASSERT_TRUE(open_main_menu(t)) << t.screen_text();
    t.send("\r\r");
    ASSERT_TRUE(t.wait_for_text(FORM, kLimitMs)) << t.screen_text();
    std::string typed = "[";
    char marker = 'A';
    for (const Report &r : reports) {
        t.send(r.bytes);
        t.wait_quiet(60, 1000);
        t.send(std::string(1, marker));
        typed += marker++;
        ASSERT_TRUE(t.wait_for_text(typed + DOT, kLimitMs)) << r.what << "\n" << t.row_text(2);
    }
    EXPECT_NE(t.row_text(2).find(typed + DOT + DOT + DOT), std::string::npos) << t.row_text(2);
}

} // namespace
