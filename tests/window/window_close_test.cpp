// Closing apply's window as a user does (the close button): at a menu it ends
// at once; in a form the form's own save question comes first and the program
// ends after the answer; a second close while it asks ends it without saving.
// Every close ends with status 0; relinfo, with nothing typed, ends at once.
#include "test_files.h"
#include "x_session.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace xsession;

// The opening picture waits for a key after its song starts (1 s banner, a
// 1.5 s fade); keys typed before are kept by the window, not lost.
constexpr int kOpeningMs = 3000;
// What a key, or a close, takes to show.
constexpr int kSettleMs = 700;

struct CloseCase {
    const char *name;
    const char *keys_before; // xdotool names, from the opening picture on
    int closes;
    const char *keys_after; // answering the save question; empty: none asked
    const char *saved;      // text the saved COURIER.QTX holds; nullptr: nothing saved
};

const std::string kToForm = "Return Return Return"; // opening picture, main menu, role menu
// Every field of the courier form left as it is, no bulletin board.
const std::string kToQuestion = kToForm +
                                " Return Return Return Return Return Return Return Return n"
                                " Return Return Return Return Return Return";

const CloseCase kCases[] = {
    {"at the main menu", "Return", 1, "", nullptr},
    {"at the role menu", "Return Return", 1, "", nullptr},
    {"in a form, then yes", "Return Return Return Q x", 1, "y", "Qx"},
    {"in a form, then no", "Return Return Return Q x", 1, "n", nullptr},
    {"in a form, closed again at the question", "Return Return Return Q x", 2, "", nullptr},
    {"at the save question, then yes", nullptr, 1, "y", "HANDLE"},
    {"at the save question, closed again", nullptr, 2, "", nullptr},
};

bool sleep_ms(int ms) {
    return usleep(static_cast<useconds_t>(ms) * 1000) == 0;
}

TEST(WindowClose, EndsWithStatusZeroAndKeepsWhatWasTyped) {
    XDisplay x;
    if (!x.ok()) GTEST_SKIP() << "Xvfb is not available";
    for (const CloseCase &c : kCases) {
        SCOPED_TRACE(c.name);
        test_files::TempDir dir;
        Program p;
        p.cwd = dir.path();
        ASSERT_TRUE(p.start({APPLY_BINARY}, x.name()));
        sleep_ms(kOpeningMs);
        ASSERT_TRUE(type_keys(x.name(), c.keys_before ? c.keys_before : kToQuestion));
        sleep_ms(kSettleMs);
        ASSERT_FALSE(p.wait_exit(0)) << "ended before the close, status " << p.status;
        for (int i = 0; i < c.closes; ++i) {
            ASSERT_TRUE(ask_to_close(x.name(), p.pid));
            sleep_ms(kSettleMs);
        }
        if (*c.keys_after) {
            EXPECT_FALSE(p.wait_exit(0)) << "ended without asking";
            ASSERT_TRUE(type_keys(x.name(), c.keys_after));
        }
        ASSERT_TRUE(p.wait_exit(5000)) << "still running after the close";
        EXPECT_TRUE(WIFEXITED(p.status) && WEXITSTATUS(p.status) == 0) << "status " << p.status;
        if (c.saved) {
            ASSERT_EQ(dir.entries(), std::vector<std::string>{"COURIER.QTX"});
            EXPECT_NE(dir.read("COURIER.QTX").find(c.saved), std::string::npos);
        } else {
            EXPECT_TRUE(dir.entries().empty());
        }
    }
}

TEST(WindowClose, RelinfoEndsAtOnce) {
    XDisplay x;
    if (!x.ok()) GTEST_SKIP() << "Xvfb is not available";
    Program p;
    ASSERT_TRUE(p.start({RELINFO_BINARY}, x.name()));
    sleep_ms(kSettleMs);
    ASSERT_TRUE(ask_to_close(x.name(), p.pid));
    ASSERT_TRUE(p.wait_exit(3000)) << "still running after the close";
    EXPECT_TRUE(WIFEXITED(p.status) && WEXITSTATUS(p.status) == 0) << "status " << p.status;
}

} // namespace
