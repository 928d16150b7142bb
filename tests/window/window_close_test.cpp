// Closing apply's window as a user does (the close button): at a menu it ends
// at once; in a form the form's own save question comes first and the program
// ends after the answer; a second close while it asks ends it without saving.
// Every close ends with status 0, on a busy machine too; relinfo, with
// nothing typed, ends at once.
#include "expected_screens.h"
#include "test_files.h"
#include "x_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace xsession;

// The bytes the window gives for the xdotool key names the tests type.
expected::Bytes bytes_of(const std::string &names) {
    expected::Bytes out;
    std::istringstream in(names);
    std::string name;
    while (in >> name) {
        if (name == "Return")
            out.push_back(13);
        else if (name == "space")
            out.push_back(' ');
        else if (name.size() == 1)
            out.push_back(static_cast<unsigned char>(name[0]));
        else
            ADD_FAILURE() << "no bytes known for " << name;
    }
    return out;
}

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

TEST(WindowClose, EndsWithStatusZeroAndKeepsWhatWasTyped) {
    XDisplay x;
    if (!x.ok()) GTEST_SKIP() << "Xvfb is not available";
    for (const CloseCase &c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string keys = c.keys_before ? c.keys_before : kToQuestion;
        test_files::TempDir dir;
        Program p;
        p.cwd = dir.path();
        ASSERT_TRUE(p.start({APPLY_BINARY}, x.name()));
        // Keys typed while the opening picture is still to come are kept.
        ASSERT_TRUE(wait_for_window(x.name(), p.pid, kLimitMs));
        ASSERT_TRUE(type_keys(x.name(), keys));
        ASSERT_EQ(
            wait_for_screen(x.name(), expected::apply(bytes_of(keys)), kLimitMs, "typed", p.pid), 0)
            << "the keys did not show";
        for (int i = 1; i <= c.closes; ++i) {
            ASSERT_TRUE(ask_to_close(x.name(), p.pid)) << "close " << i;
            if (!*c.keys_after && i == c.closes) break; // it ends: nothing to ask
            ASSERT_EQ(wait_for_screen(x.name(), expected::apply(bytes_of(keys), i), kLimitMs,
                                      "asked", p.pid),
                      0)
                << "no save question after close " << i;
        }
        if (*c.keys_after) {
            EXPECT_FALSE(p.wait_exit(0)) << "ended without asking";
            ASSERT_TRUE(type_keys(x.name(), c.keys_after));
        }
        ASSERT_TRUE(p.wait_exit(kLimitMs)) << "still running after the close";
        EXPECT_TRUE(WIFEXITED(p.status) && WEXITSTATUS(p.status) == 0) << "status " << p.status;
        if (c.saved) {
            ASSERT_EQ(dir.entries(), std::vector<std::string>{"COURIER.QTX"});
            EXPECT_NE(dir.read("COURIER.QTX").find(c.saved), std::string::npos);
        } else {
            EXPECT_TRUE(dir.entries().empty());
        }
    }
}

// Processes that keep every core they may run on busy while they last.
class BusyCores {
  public:
    explicit BusyCores(int count) {
        for (int i = 0; i < count; ++i) {
            pid_t pid = fork();
            if (pid == 0) {
                volatile unsigned n = 0;
                for (;;)
                    n = n + 1;
            }
            if (pid > 0) pids_.push_back(pid);
        }
    }
    ~BusyCores() {
        for (pid_t pid : pids_) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

  private:
    std::vector<pid_t> pids_;
};

// The test, the display and the programs on two cores at the most (fewer
// when the test is given fewer), the cores kept busy beside them.
class TwoBusyCores {
  public:
    TwoBusyCores() {
        sched_getaffinity(0, sizeof saved_, &saved_);
        cpu_set_t two;
        CPU_ZERO(&two);
        int cores = 0;
        for (int c = 0; c < CPU_SETSIZE && cores < 2; ++c)
            if (CPU_ISSET(c, &saved_)) CPU_SET(c, &two), ++cores;
        sched_setaffinity(0, sizeof two, &two);
        busy_ = std::make_unique<BusyCores>(2 * cores);
    }
    ~TwoBusyCores() {
        busy_.reset();
        sched_setaffinity(0, sizeof saved_, &saved_);
    }

  private:
    cpu_set_t saved_;
    std::unique_ptr<BusyCores> busy_;
};

// A close makes the program end right after SDL took the close event: the
// end must not race what SDL still sends the window then.
TEST(WindowClose, EndsWithStatusZeroOnABusyMachine) {
    TwoBusyCores busy;
    XDisplay x;
    if (!x.ok()) GTEST_SKIP() << "Xvfb is not available";
    for (int i = 0; i < 240; ++i) {
        Program p;
        ASSERT_TRUE(p.start({RELINFO_BINARY}, x.name()));
        ASSERT_TRUE(wait_for_window(x.name(), p.pid, kLimitMs));
        ASSERT_TRUE(ask_to_close(x.name(), p.pid));
        ASSERT_TRUE(p.wait_exit(kLimitMs)) << "still running after the close";
        EXPECT_TRUE(WIFEXITED(p.status) && WEXITSTATUS(p.status) == 0)
            << "close " << i << ": status " << p.status;
    }
}

TEST(WindowClose, RelinfoEndsAtOnce) {
    XDisplay x;
    if (!x.ok()) GTEST_SKIP() << "Xvfb is not available";
    Program p;
    ASSERT_TRUE(p.start({RELINFO_BINARY}, x.name()));
    ASSERT_TRUE(wait_for_window(x.name(), p.pid, kLimitMs));
    ASSERT_TRUE(ask_to_close(x.name(), p.pid));
    ASSERT_TRUE(p.wait_exit(kLimitMs)) << "still running after the close";
    EXPECT_TRUE(WIFEXITED(p.status) && WEXITSTATUS(p.status) == 0) << "status " << p.status;
}

} // namespace
