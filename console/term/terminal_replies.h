// What the terminal answers to the questions the program asks at start, as
// they come back among the keys: where its cursor is, its keyboard protocol's
// flags, and its primary device attributes, which every terminal answers and
// answers last, so that they close the round trip.
#pragma once
#include <cstddef>
#include <string>

namespace term {

class TerminalReplies {
  public:
    // Takes "CSI params final" whose parameters start with a private marker
    // ("?1;2c", "?0u"); true when it was one of the answers.
    bool take_private(const std::string &params, unsigned char final_byte);
    // A cursor position report, row and column 1-based.
    void add_cursor(int row, int col);

    // The oldest position not yet taken; false if none.
    bool take_cursor(int &row, int &col);
    size_t cursors() const { return count_; }
    bool attributes() const { return attributes_; }
    // The keyboard protocol's flags as the terminal reported them; -1 when it
    // did not (it has no such protocol).
    int keyboard_flags() const { return keyboard_flags_; }
    // Forgets every answer: a new round of questions starts.
    void clear() { *this = TerminalReplies{}; }

  private:
    static constexpr size_t kKept = 4;
    int rows_[kKept] = {}, cols_[kKept] = {};
    size_t first_ = 0, count_ = 0;
    bool attributes_ = false;
    int keyboard_flags_ = -1;
};

} // namespace term
