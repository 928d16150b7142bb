// Where the picture goes and how it gets there: a terminal left non-blocking
// behind a slow reader, and standard output sent to a file.
#include "apply_session.h"
#include "backend.h"
#include "headless.h"
#include "relinfo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <ostream>
#include <poll.h>
#include <unistd.h>
#include <thread>

using namespace apply_session;
using pty_vterm::Terminal;

namespace {

TEST(Output, NonBlockingTerminalWithAStalledReaderEndsOnTheRightScreen) {
    // End and Home, each answered with a whole new text window while nobody
    // reads the terminal: its buffer fills and the writes meet EAGAIN.
    std::vector<unsigned char> pc_keys;
    const struct {
        const char *bytes;
        unsigned char scan;
    } keys[] = {{"\x1b[F", 0x4F}, {"\x1b[H", 0x47}, {"\x1b[F", 0x4F}, {"\x1b[5~", 0x49}};
    Terminal t(25, 80);
    pty_vterm::Options o = program_options();
    o.nonblocking = true; // as another program may leave the terminal
    ASSERT_TRUE(t.spawn({RELINFO_PROGRAM}, o));
    ASSERT_TRUE(t.wait_for_text("SCR0LL", kLimitMs) && settled(t)) << t.screen_text();
    for (int i = 0; i < 120; ++i) {
        const auto &k = keys[i % 4];
        t.send(k.bytes);
        pc_keys.push_back(0);
        pc_keys.push_back(k.scan);
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    headless::reset();
    headless::keys_at(0, pc_keys);
    headless::run(relinfo_main);
    const con::Screen model = headless::screen();
    con::reset_core();
    auto shows_model = [&] {
        for (int row = 1; row <= 25; ++row)
            if (t.row_text(row) != headless::row_text(model, row)) return false;
        return true;
    };
    t.wait_until(shows_model, kLimitMs);
    t.wait_quiet(200, 3000); // and stays so
    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(t.row_text(row), headless::row_text(model, row)) << "row " << row;
}

TEST(Output, StandardOutputToAFileThePictureOnTheTerminal) {
    // apply </dev/tty >file
    TempDir dir;
    const std::string file = dir.path() + "/out.txt";
    Terminal t(50, 80);
    pty_vterm::Options o = program_options();
    o.stdout_path = file;
    ASSERT_TRUE(t.spawn({APPLY_PROGRAM}, o));
    ASSERT_TRUE(open_main_menu(t)) << t.screen_text();
    EXPECT_FALSE(t.contains("DOS/4GW"));
    t.send("\x1b");
    ASSERT_TRUE(t.wait_exit(kLimitMs));
    EXPECT_EQ(t.exit_code(), 0);
    EXPECT_TRUE(restored_as_at_exit(t));
    EXPECT_EQ(dir.read("out.txt"),
              "DOS/4GW Protected Mode Run-time  Version 1.97\n"
              "Copyright (C) 1993-1995 Qu0RTEX Extender Works. All rights kept.\n"
              "Qu0RTEX REKRUiT-MASTA (C) 1995 Qu0RTEX. Free to spread, not to change.\n");
}

// The start-up lines reach a file or a pipe as they are printed, so a signal
// that ends the program later leaves them there.
struct EndedBy {
    bool pipe;
    int signal;
};

void PrintTo(const EndedBy &c, std::ostream *os) {
    *os << (c.pipe ? "a pipe, " : "a file, ") << sigabbrev_np(c.signal);
}

class StartUpLines : public ::testing::TestWithParam<EndedBy> {};

TEST_P(StartUpLines, AreOutBeforeTheSignalThatEndsTheProgram) {
    const EndedBy c = GetParam();
    TempDir dir;
    const std::string file = dir.path() + "/out.txt";
    int pipe_fds[2] = {-1, -1};
    Terminal t(50, 80);
    pty_vterm::Options o = program_options();
    if (c.pipe) {
        ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC), 0);
        o.stdout_fd = pipe_fds[1];
    } else {
        o.stdout_path = file;
    }
    ASSERT_TRUE(t.spawn({APPLY_PROGRAM}, o));
    if (c.pipe) close(pipe_fds[1]);
    std::string seen;
    auto read_out = [&] {
        if (!c.pipe) return dir.read("out.txt");
        char buf[4096];
        pollfd p{pipe_fds[0], POLLIN, 0};
        while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
            ssize_t n = read(pipe_fds[0], buf, sizeof buf);
            if (n <= 0) break;
            seen.append(buf, static_cast<size_t>(n));
        }
        return seen;
    };
    const std::string lines =
        "DOS/4GW Protected Mode Run-time  Version 1.97\n"
        "Copyright (C) 1993-1995 Qu0RTEX Extender Works. All rights kept.\n"
        "Qu0RTEX REKRUiT-MASTA (C) 1995 Qu0RTEX. Free to spread, not to change.\n";
    // The last line comes a second after the others, and the program runs on.
    EXPECT_TRUE(t.wait_until([&] { return read_out() == lines; }, kLimitMs)) << read_out();
    t.kill(c.signal);
    ASSERT_TRUE(t.wait_exit(kLimitMs));
    EXPECT_EQ(t.term_signal(), c.signal);
    EXPECT_EQ(read_out(), lines);
    if (c.pipe) close(pipe_fds[0]);
}

INSTANTIATE_TEST_SUITE_P(Outputs, StartUpLines,
                         ::testing::Values(EndedBy{false, SIGTERM}, EndedBy{false, SIGHUP},
                                           EndedBy{true, SIGTERM}, EndedBy{true, SIGHUP}),
                         [](const auto &info) {
                             return std::string(info.param.pipe ? "pipe" : "file") +
                                    sigabbrev_np(info.param.signal);
                         });

} // namespace
