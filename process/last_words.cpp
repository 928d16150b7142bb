#include "last_words.h"

#include "default_action.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <initializer_list>

namespace last_words {
namespace {

constexpr int MAX_ACTIONS = 8;
std::atomic<Action> actions[MAX_ACTIONS];
std::atomic<int> action_count{0};

// 0 nothing yet, 1 actions running, 2 actions done.
std::atomic<int> progress{0};

struct sigaction previous[NSIG];

// The signals whose default action ends the process (SIGKILL cannot be caught).
constexpr int FIXED_SIGNALS[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT, SIGBUS,
                                 SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2,   SIGALRM, SIGTERM, SIGSTKFLT,
                                 SIGXCPU, SIGPROF, SIGIO,   SIGVTALRM, SIGPWR,  SIGSYS};

bool is_fault(int sig) {
    return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL || sig == SIGTRAP;
}

template <typename F> void for_each_ending_signal(F f) {
    for (int sig : FIXED_SIGNALS)
        f(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
        f(sig);
}

void run_actions_once() {
    int expected = 0;
    if (progress.compare_exchange_strong(expected, 1)) {
        for (int i = action_count.load() - 1; i >= 0; --i)
            if (Action a = actions[i].load()) a();
        progress = 2;
        return;
    }
    // Another thread took a signal first: let it finish before this one ends
    // the process, but never wait long.
    timespec tick{0, 5'000'000};
    for (int i = 0; i < 200 && progress.load() != 2; ++i)
        nanosleep(&tick, nullptr);
}

extern "C" void on_ending_signal(int sig, siginfo_t *info, void *) {
    int saved_errno = errno;
    run_actions_once();
    // SI_KERNEL also comes with signals that a tracer injects: end by it.
    if (is_fault(sig) && info && info->si_code > 0 && info->si_code != SI_KERNEL) {
        // A real fault: returning runs the instruction again, which now meets
        // the handler there was before (a sanitizer's report, or the default).
        sigaction(sig, &previous[sig], nullptr);
        errno = saved_errno;
        return;
    }
    default_action::take(sig);
    errno = saved_errno;
}

} // namespace

void install() {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) return;
    struct sigaction sa = {};
    sa.sa_sigaction = on_ending_signal;
    sa.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&sa.sa_mask);
    for_each_ending_signal([&](int sig) { sigaddset(&sa.sa_mask, sig); });
    for (int sig : {SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT})
        sigaddset(&sa.sa_mask, sig);
    for_each_ending_signal([&](int sig) {
        struct sigaction old = {};
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
        previous[sig] = old;
        sigaction(sig, &sa, nullptr);
    });
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
}

bool add(Action action) {
    install();
    int i = action_count.load();
    if (i >= MAX_ACTIONS) return false;
    actions[i] = action;
    action_count = i + 1;
    return true;
}

} // namespace last_words
