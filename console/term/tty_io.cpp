#include "tty_io.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace term {

bool write_all(int fd, const char *p, size_t len, int timeout_ms) {
    while (len > 0) {
        ssize_t n = write(fd, p, len);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd w{fd, POLLOUT, 0};
            int r = poll(&w, 1, timeout_ms);
            if (r == 0) return false;
            if (r < 0 && errno != EINTR) return false;
            continue;
        }
        if (n <= 0) return false;
        p += n;
        len -= static_cast<size_t>(n);
    }
    return true;
}

int output_descriptor() {
    if (isatty(1)) return 1;
    if (const char *name = ttyname(0)) {
        int fd = open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) return fd;
    }
    int fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) return fd;
    int flags = fcntl(0, F_GETFL);
    if (flags >= 0 && (flags & O_ACCMODE) == O_RDWR) return 0;
    return -1;
}

// A descriptor of the program's own: a read that SIGTTIN stopped in the
// background restarts after `fg`, and must come back to the poll that also
// hears the continue instead of waiting for a key. Standard input's own flags
// stay as the shell set them.
int input_descriptor() {
    if (const char *name = ttyname(0)) {
        int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) return fd;
    }
    return 0; // keys still come; only that restarted read may wait for one
}

long long monotonic_ms() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts); // cannot fail for this clock
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

} // namespace term
