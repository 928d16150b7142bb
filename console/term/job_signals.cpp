#include "job_signals.h"

#include "tty_modes.h"

#include "default_action.h"
#include "last_words.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace term::job_signals {
namespace {

int g_pipe[2] = {-1, -1};
// What the pipe carries.
constexpr char kResized = 'w';
constexpr char kResumed = 'c';

constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
// The stop handler's own action, set before it is installed: a handler puts it
// back after the stop, never what it found, which another thread's handler may
// have just set to the default.
struct sigaction g_stop_action = {};

void notify(char what) {
    // A full pipe already holds a wake-up; nothing else can fail here.
    if (g_pipe[1] >= 0) (void)!write(g_pipe[1], &what, 1);
}

// Continues seen by any thread's handler: a stop whose continue came while
// the terminal was being given back must not stop the program after it.
std::atomic<unsigned> g_continues{0};
static_assert(std::atomic<unsigned>::is_always_lock_free, "used in signal handlers");

bool continued_since(unsigned seen) {
    sigset_t pending;
    // This handler blocks SIGCONT and no other thread takes it: a continue
    // that came after the stop waits, pending.
    return g_continues.load() != seen ||
           (sigpending(&pending) == 0 && sigismember(&pending, SIGCONT) == 1);
}

extern "C" void on_stop_signal(int sig) {
    int saved_errno = errno;
    const unsigned seen = g_continues.load();
    tty_modes::give_back();
    if (!continued_since(seen)) {
        default_action::take(sig); // stops here until continued
        sigaction(sig, &g_stop_action, nullptr);
    }
    notify(kResumed);
    errno = saved_errno;
}

extern "C" void on_continue_signal(int) {
    int saved_errno = errno;
    g_continues.fetch_add(1);
    notify(kResumed);
    errno = saved_errno;
}

extern "C" void on_resize_signal(int) {
    int saved_errno = errno;
    notify(kResized);
    errno = saved_errno;
}

// Set once by install(), before any other thread is made.
bool g_held = false;
sigset_t g_job_signals;

void make_pipe() {
    if (pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) != 0) g_pipe[0] = g_pipe[1] = -1;
}

} // namespace

void install() {
    make_pipe(); // without it the handlers still stop and restore
    // sigaction() fails only for a signal number it does not know; these are fixed.
    struct sigaction sa = {};
    sa.sa_handler = on_resize_signal;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGWINCH, &sa, nullptr);
    last_words::add(tty_modes::give_back);

    struct sigaction was = {};
    if (sigaction(SIGTSTP, nullptr, &was) == 0 && was.sa_handler == SIG_IGN) return;
    struct sigaction &stop = g_stop_action;
    stop.sa_handler = on_stop_signal;
    stop.sa_flags = SA_RESTART;
    sigemptyset(&stop.sa_mask);
    for (int sig : kStopSignals)
        sigaddset(&stop.sa_mask, sig);
    sigaddset(&stop.sa_mask, SIGCONT);
    for (int sig : kStopSignals)
        sigaction(sig, &stop, nullptr);
    struct sigaction cont = stop;
    cont.sa_handler = on_continue_signal;
    sigaction(SIGCONT, &cont, nullptr);
    g_job_signals = stop.sa_mask;
    pthread_sigmask(SIG_BLOCK, &g_job_signals, nullptr);
    g_held = true;
}

Accepting::Accepting() {
    if (!g_held) return;
    pthread_sigmask(SIG_UNBLOCK, &g_job_signals, &was_);
    changed_ = true;
}

Accepting::~Accepting() {
    if (changed_) pthread_sigmask(SIG_SETMASK, &was_, nullptr);
}

void restore_defaults() {
    signal(SIGWINCH, SIG_DFL);
    struct sigaction was = {};
    sigaction(SIGCONT, nullptr, &was);
    if (was.sa_handler != on_continue_signal) return;
    for (int sig : kStopSignals)
        signal(sig, SIG_DFL);
    signal(SIGCONT, SIG_DFL);
    if (g_held) pthread_sigmask(SIG_UNBLOCK, &g_job_signals, nullptr);
    g_held = false;
}

int wake_fd() {
    return g_pipe[0];
}

Events take() {
    Events e;
    if (g_pipe[0] < 0) return e;
    char drain[64];
    ssize_t n;
    // Stops at EAGAIN: the pipe is empty.
    while ((n = read(g_pipe[0], drain, sizeof drain)) > 0)
        for (ssize_t i = 0; i < n; ++i)
            e.resumed = e.resumed || drain[i] == kResumed;
    return e;
}

} // namespace term::job_signals
