// A lock taken in the order it was asked for. The audio thread renders in
// pieces, a turn each; a call from the program that asks meanwhile comes next,
// so it waits at most for the piece being rendered, never for the rest of the
// buffer. It counts the frames rendered under it, which tells how long a wait
// was without a clock.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace hsc {

class TurnLock {
  public:
    // Waits for the caller's turn; returns the frames rendered in the turns
    // before it since it asked.
    std::uint64_t lock();
    // Ends the turn, in which `frames` were rendered.
    void unlock(std::uint64_t frames);

  private:
    std::mutex gate_;
    std::condition_variable turn_;
    std::uint64_t next_ = 0;    // the ticket the next caller takes
    std::uint64_t serving_ = 0; // the ticket whose turn it is
    std::uint64_t frames_ = 0;  // rendered in all turns so far
};

} // namespace hsc
