/*
 * Sorts the terminal's answers into a flag, a number and a small ring of cursor positions, which
 * add_cursor fills and take_cursor empties in order of arrival.
 */
#include "terminal_replies.h"

namespace term {

bool TerminalReplies::take_private(const std::string &params, unsigned char final_byte) {
    if (params.empty() || params[0] != '?') return false;
    if (final_byte == 'c') {
        attributes_ = true;
        return true;
    }
    if (final_byte == 'u') {
        int flags = 0;
        for (size_t i = 1; i < params.size(); ++i) {
            if (params[i] < '0' || params[i] > '9') return false;
            // Digits stop counting once the value reaches 100000, so a long run cannot overflow:
            // the most it can give is 999999. A bare "?" gives 0, not the -1 of no answer.
            if (flags < 100000) flags = flags * 10 + (params[i] - '0');
        }
        keyboard_flags_ = flags;
        return true;
    }
    return false;
}

void TerminalReplies::add_cursor(int row, int col) {
    if (count_ == kKept) { // the oldest goes: only the latest questions matter
        first_ = (first_ + 1) % kKept;
        --count_;
    }
    size_t at = (first_ + count_) % kKept;
    rows_[at] = row;
    cols_[at] = col;
    ++count_;
}

bool TerminalReplies::take_cursor(int &row, int &col) {
    if (count_ == 0) return false;
    row = rows_[first_];
    col = cols_[first_];
    first_ = (first_ + 1) % kKept;
    --count_;
    return true;
}

} // namespace term
