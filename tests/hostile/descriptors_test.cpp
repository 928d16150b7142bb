// Started with standard descriptors closed (`relinfo <&- >&- 2>&-` and every
// other combination): the program runs, or says why it cannot and ends.
#include "apply_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace apply_session;
using pty_vterm::Terminal;

namespace {

std::vector<int> closed_set(int mask) {
    std::vector<int> fds;
    for (int fd = 0; fd <= 2; ++fd)
        if (mask & (1 << fd)) fds.push_back(fd);
    return fds;
}

class ClosedDescriptors : public ::testing::TestWithParam<int> {};

TEST_P(ClosedDescriptors, InATerminalItRunsOrSaysWhyNot) {
    const int mask = GetParam();
    Terminal t(25, 80);
    pty_vterm::Options o = program_options();
    o.stderr_path.clear(); // messages on the terminal, where the user reads them
    o.closed_fds = closed_set(mask);
    ASSERT_TRUE(t.spawn({RELINFO_PROGRAM}, o));
    if (mask & 1) {
        // No keyboard to read: nothing to run on without a display.
        ASSERT_TRUE(t.wait_exit(kLimitMs));
        EXPECT_EQ(t.exit_code(), 1);
        if (!(mask & 4)) {
            EXPECT_TRUE(t.contains("relinfo: needs a terminal or a graphical display"));
        }
        return;
    }
    ASSERT_TRUE(t.wait_for_text("SCR0LL", kLimitMs) && settled(t)) << t.screen_text();
    const std::string first = t.screen_text();
    t.send("\x1b[6~");
    ASSERT_TRUE(t.wait_until([&] { return t.screen_text() != first; }, kLimitMs));
    t.send("\x1b");
    ASSERT_TRUE(t.wait_exit(kLimitMs));
    EXPECT_EQ(t.exit_code(), 0);
    EXPECT_TRUE(restored_as_at_exit(t));
}

INSTANTIATE_TEST_SUITE_P(Combinations, ClosedDescriptors, ::testing::Range(0, 8),
                         [](const auto &info) {
                             std::string name = "closed";
                             // Appended piece by piece: GCC 12 warns (-Wrestrict,
                             // wrongly) on "_" + a temporary string at -O3.
                             for (int fd : closed_set(info.param)) {
                                 name += '_';
                                 name += std::to_string(fd);
                             }
                             return info.param == 0 ? std::string("none_closed") : name;
                         });

} // namespace
