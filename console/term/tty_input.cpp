#include "tty_input.h"

#include "tty_io.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace term {
namespace {

constexpr int kQueryTimeoutMs = 200;

} // namespace

bool TtyInput::read(long long now, std::vector<unsigned char> &keys) {
    unsigned char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
            decoder_.feed(buf, static_cast<size_t>(n), now, keys);
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return true;
        return false; // end of input or a read error: the terminal is gone
    }
}

TtyInput::Query TtyInput::query_cursor(int out_fd, int &row, int &col) {
    // A terminal that takes no query is one that gives no answer.
    write_all(out_fd, "\x1b[6n", 4);
    decoder_.expect_cursor_report(true);
    long long end = monotonic_ms() + kQueryTimeoutMs;
    bool got = false;
    for (;;) {
        if (decoder_.take_cursor_report(row, col)) {
            got = true;
            break;
        }
        long long left = end - monotonic_ms();
        if (left <= 0) break;
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue; // EINTR: the time is rechecked
        if (!read(monotonic_ms(), early_keys_)) {
            decoder_.expect_cursor_report(false);
            return Query::kGone;
        }
    }
    // An answer still on its way must not read as a key later.
    if (!got) late_reports_++;
    decoder_.expect_cursor_report(late_reports_ > 0);
    return got ? Query::kAnswered : Query::kUnanswered;
}

std::vector<unsigned char> TtyInput::take_early_keys() {
    std::vector<unsigned char> keys;
    keys.swap(early_keys_);
    return keys;
}

void TtyInput::drop_late_reports() {
    int row, col;
    while (late_reports_ > 0 && decoder_.take_cursor_report(row, col))
        decoder_.expect_cursor_report(--late_reports_ > 0);
}

} // namespace term
