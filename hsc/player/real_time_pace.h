// Some sound devices take frames as fast as they come (ALSA's null device, a
// disk writer without delay): the player must not then render faster than
// the frames would be heard, or it takes a whole core.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace hsc {

class RealTimePace {
  public:
    // After `frames` at `rate` were rendered: sleeps while the frames so far
    // run ahead of the clock by more than a device would ever buffer.
    void after(std::size_t frames, int rate);

  private:
    using Clock = std::chrono::steady_clock;
    // A real device's clock may run a little fast and fills a buffer or two
    // ahead; neither comes near these.
    static constexpr double kAllowedSpeed = 1.02;
    static constexpr std::chrono::milliseconds kAllowedLead{200};

    int rate_ = 0; // of the frames counted; 0 before the first
    Clock::time_point start_;
    std::uint64_t frames_ = 0;
};

} // namespace hsc
