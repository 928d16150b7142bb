/*
 * Callers draw numbered tickets under a briefly held mutex, and each unlock() serves the next
 * number.
 */
#include "turn_lock.h"

namespace hsc {

std::uint64_t TurnLock::lock() {
    std::unique_lock lock(gate_);
    const std::uint64_t ticket = next_++;
    const std::uint64_t frames_then = frames_;
    turn_.wait(lock, [&] { return serving_ == ticket; });
    return frames_ - frames_then;
}

void TurnLock::unlock(std::uint64_t frames) {
    {
        std::lock_guard lock(gate_);
        frames_ += frames;
        ++serving_;
    }
    // Wakes every waiter: notify_one could pick one whose ticket is not up, leaving the right one
    // asleep.
    turn_.notify_all();
}

} // namespace hsc
