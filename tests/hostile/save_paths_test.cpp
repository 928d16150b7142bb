// A form answered "Y" against a hang-up, a file size limit, a kill in the
// middle of the save and a standard output nobody reads.
#include "apply_session.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace apply_session;
using pty_vterm::Terminal;

namespace {

// Opens the courier form, fills it and answers the save question.
void answer_yes(Terminal &t) {
    ASSERT_TRUE(open_main_menu(t)) << t.screen_text();
    t.send(COURIER_FORM_KEYS);
    ASSERT_TRUE(t.wait_for_text(SAVE_QUESTION, kLimitMs) && settled(t)) << t.screen_text();
    t.send("y");
}

TEST(SaveAgainstTheWorld, HangUpJustAfterYesKeepsTheForm) {
    TempDir dir;
    Terminal t(50, 80);
    ASSERT_TRUE(t.spawn({APPLY_PROGRAM}, program_options(dir.path())));
    answer_yes(t);
    // The terminal closes while YEP stands, long before its 500 ms are over.
    ASSERT_TRUE(t.wait_for_text(SAVE_QUESTION + " YEP", kLimitMs)) << t.screen_text();
    t.close_terminal();
    ASSERT_TRUE(t.wait_exit(kLimitMs));
    EXPECT_EQ(t.term_signal(), SIGHUP);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"COURIER.QTX"});
    std::string saved = dir.read("COURIER.QTX");
    EXPECT_EQ(saved.size(), 3444u);
    EXPECT_NE(saved.find("ZEPHYR"), std::string::npos);
}

TEST(SaveAgainstTheWorld, FileSizeLimitIsADiskFullAndTheOldFormStays) {
    TempDir dir;
    dir.write("COURIER.QTX", "an older form");
    Terminal t(50, 80);
    pty_vterm::Options o = program_options(dir.path());
    o.file_size_limit = 2048; // (ulimit -f 2; apply)
    ASSERT_TRUE(t.spawn({APPLY_PROGRAM}, o));
    answer_yes(t);
    ASSERT_TRUE(t.wait_for_text("SAVE FAiLED: DiSK FULL", kLimitMs)) << t.screen_text();
    ASSERT_TRUE(t.wait_for_text(ROLE_MENU, kLimitMs)) << t.screen_text();
    EXPECT_TRUE(t.running());
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"COURIER.QTX"});
    EXPECT_EQ(dir.read("COURIER.QTX"), "an older form");
}

// SIGKILL while the fresh file waits to be flushed: no handler runs, so the
// file stays, and the next save of the form is what removes it.
TEST(SaveAgainstTheWorld, TheNextSaveRemovesWhatAKilledSaveLeft) {
    TempDir dir;
    dir.write("COURIER.QTX", "an older form");
    {
        Terminal t(50, 80);
        ASSERT_TRUE(t.spawn({"strace", "-o", "/dev/null", "-e", "trace=fsync", "-e",
                             "inject=fsync:signal=KILL:when=1", APPLY_PROGRAM},
                            program_options(dir.path())));
        answer_yes(t);
        ASSERT_TRUE(t.wait_exit(5000)) << t.screen_text();
        EXPECT_EQ(t.term_signal(), SIGKILL);
    }
    const std::vector<std::string> left = dir.entries();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].rfind(".COURIER.QTX.", 0), 0u) << left[0];
    EXPECT_EQ(dir.read("COURIER.QTX"), "an older form");
    // A file is the killed save's only once it is older than the next run's
    // start on the clock file times come from; a run started within the
    // same tick leaves it, as it would a save running beside it.
    struct stat st {};
    ASSERT_EQ(stat((dir.path() + "/" + left[0]).c_str(), &st), 0);
    for (timespec now{}; clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0 &&
                         (now.tv_sec < st.st_mtim.tv_sec ||
                          (now.tv_sec == st.st_mtim.tv_sec && now.tv_nsec <= st.st_mtim.tv_nsec));)
        usleep(1000);

    Terminal t(50, 80);
    ASSERT_TRUE(t.spawn({APPLY_PROGRAM}, program_options(dir.path())));
    answer_yes(t);
    ASSERT_TRUE(t.wait_for_text(ROLE_MENU, 6000)) << t.screen_text();
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"COURIER.QTX"});
    EXPECT_NE(dir.read("COURIER.QTX").find("ZEPHYR"), std::string::npos);
}

TEST(SaveAgainstTheWorld, StandardOutputNobodyReadsEndsNormally) {
    // apply | true: the start-up lines meet a pipe whose reader is gone.
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    close(pipe_fds[0]);
    Terminal t(50, 80);
    pty_vterm::Options o = program_options();
    o.stdout_fd = pipe_fds[1];
    ASSERT_TRUE(t.spawn({APPLY_PROGRAM}, o));
    close(pipe_fds[1]);
    ASSERT_TRUE(open_main_menu(t)) << t.screen_text();
    EXPECT_FALSE(t.contains("DOS/4GW")) << "the start-up lines belong to standard output";
    t.send("\x1b");
    ASSERT_TRUE(t.wait_exit(kLimitMs)) << t.screen_text();
    EXPECT_EQ(t.exit_code(), 0);
    EXPECT_TRUE(restored_as_at_exit(t));
    EXPECT_TRUE(t.contains("<Qu0RTEX HQ B0ARDS>"));
}

} // namespace
