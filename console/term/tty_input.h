// The keys from the terminal, decoded, and the cursor reports that come back
// among them when the program asks where the cursor is.
#pragma once
#include "key_decoder.h"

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
    // Asks the terminal where its cursor is; keys typed meanwhile are kept.
    Query query_cursor(int out_fd, int &row, int &col);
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
