#include "default_action.h"

#include <csignal>
#include <pthread.h>

namespace default_action {

void take(int sig) {
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    raise(sig);                                   // pending while the handler blocks it
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr); // the action happens here
    pthread_sigmask(SIG_BLOCK, &only, nullptr);
}

} // namespace default_action
