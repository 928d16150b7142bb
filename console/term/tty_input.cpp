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

TtyInput::Query TtyInput::ask(int out_fd, const std::string &questions, int cursor_queries) {
    std::string all = questions + "\x1b[c";
    // A terminal that takes no question is one that gives no answer.
    write_all(out_fd, all.data(), all.size());
    TerminalReplies &r = decoder_.replies();
    const size_t cursors_before = r.cursors();
    decoder_.expect_cursor_report(true);
    long long end = monotonic_ms() + kQueryTimeoutMs;
    while (!r.attributes()) {
        long long left = end - monotonic_ms();
        if (left <= 0) break;
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue; // EINTR: the time is rechecked
        if (!read(monotonic_ms(), early_keys_)) {
            decoder_.expect_cursor_report(false);
            return Query::kGone;
        }
    }
    // Without the attributes' answer the others may still be on their way:
    // they must not read as keys later.
    if (!r.attributes()) {
        size_t got = r.cursors() - cursors_before;
        if (got < static_cast<size_t>(cursor_queries))
            late_reports_ += cursor_queries - static_cast<int>(got);
    }
    decoder_.expect_cursor_report(late_reports_ > 0);
    return r.attributes() ? Query::kAnswered : Query::kUnanswered;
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
