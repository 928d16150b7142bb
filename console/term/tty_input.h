// The keys from the terminal, decoded, and the cursor reports that come back
// among them when the program asks where the cursor is.
#pragma once
#include "key_decoder.h"

#include <string>
#include <vector>

namespace term {

class TtyInput {
  public:
    void open(int fd) { fd_ = fd; }
    int fd() const { return fd_; }

    // Decodes what the terminal has into `keys`. False at end of input or on
    // a read error: the terminal is gone.
    bool read(long long now, std::vector<unsigned char> &keys);
    // Lets the decoder give out keys held for a sequence that did not come.
    void expire(long long now, std::vector<unsigned char> &keys) { decoder_.expire(now, keys); }
    long long deadline() const { return decoder_.deadline(); }

    enum class Query { kAnswered, kUnanswered, kGone };
    // Writes `questions`, `cursor_queries` of them where the cursor is, and
    // then asks for the primary device attributes, which every terminal
    // answers after the others: a question it ignores costs no wait, and only
    // a terminal that answers nothing is waited for, a while. The answers are
    // in replies(); keys typed meanwhile are kept.
    Query ask(int out_fd, const std::string &questions, int cursor_queries);
    TerminalReplies &replies() { return decoder_.replies(); }
    // Keys typed while a query waited.
    std::vector<unsigned char> take_early_keys();
    // Reports to queries that timed out, arrived late: dropped, not keys.
    void drop_late_reports();

  private:
    int fd_ = 0;
    KeyDecoder decoder_;
    std::vector<unsigned char> early_keys_;
    int late_reports_ = 0; // cursor queries that timed out unanswered
};

} // namespace term
