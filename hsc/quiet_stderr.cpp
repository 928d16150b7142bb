/*
 * Keeps messages off the terminal in two ways: QuietStderr redirects the standard error
 * descriptor, for the whole process, during its lifetime, while silence_alsa_messages replaces
 * ALSA's message handler.
 */
#include "quiet_stderr.h"

#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace hsc {

QuietStderr::QuietStderr() {
    // Text buffered earlier goes out before the switch.
    std::fflush(stderr);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    // Without a saved copy the switch could not be undone, so it is left out.
    if (saved_ >= 0) dup2(null, STDERR_FILENO);
    close(null);
}

QuietStderr::~QuietStderr() {
    if (saved_ < 0) return;
    // Flushed while the descriptor still points to /dev/null, so leftover text is dropped.
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
}

namespace {

extern "C" void ignore_alsa_message(const char *, int, const char *, int, const char *, ...) {}

} // namespace

void silence_alsa_messages() {
    using Handler = void (*)(const char *, int, const char *, int, const char *, ...);
    using SetHandler = int (*)(Handler);
    // The same library instance SDL loads later; kept loaded for the process.
    void *alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&ignore_alsa_message);
}

} // namespace hsc
