#include "real_time_pace.h"

#include <thread>

namespace hsc {

void RealTimePace::after(std::size_t frames, int rate) {
    const Clock::time_point now = Clock::now();
    if (rate != rate_) {
        rate_ = rate;
        start_ = now;
        frames_ = 0;
    }
    frames_ += frames;
    const auto heard_by =
        start_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                     static_cast<double>(frames_) / (rate_ * kAllowedSpeed)));
    if (heard_by - now > kAllowedLead) {
        std::this_thread::sleep_until(heard_by - kAllowedLead);
    } else if (now - heard_by > kAllowedLead) {
        // The device fell behind (a stall, a suspend): no catching up in a burst.
        start_ = now;
        frames_ = 0;
    }
}

} // namespace hsc
