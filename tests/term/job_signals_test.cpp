// Stops and continues are taken by the terminal's thread alone: a stop taken
// by another thread, frozen there by the first thread's stop, would act only
// after the continue that should have undone it.
#include "job_signals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>
#include <unistd.h>

namespace {

bool continue_pending() {
    sigset_t pending;
    return sigpending(&pending) == 0 && sigismember(&pending, SIGCONT) == 1;
}

TEST(JobSignals, AContinueWaitsForTheTerminalsThreadWhateverElseRuns) {
    struct sigaction was = {};
    sigaction(SIGTSTP, nullptr, &was);
    if (was.sa_handler == SIG_IGN) GTEST_SKIP() << "started without job control";
    term::job_signals::install();
    std::atomic<bool> done{false};
    // Made after the handlers, as the music's threads are: ready to take any
    // signal it is let take.
    std::thread other([&] {
        while (!done)
            std::this_thread::yield();
    });
    kill(getpid(), SIGCONT);
    EXPECT_TRUE(continue_pending());
    EXPECT_FALSE(term::job_signals::take().resumed);
    { term::job_signals::Accepting accept; }
    EXPECT_FALSE(continue_pending());
    EXPECT_TRUE(term::job_signals::take().resumed);
    done = true;
    other.join();
    term::job_signals::restore_defaults();
}

} // namespace
