/*
 * Judges the jump at a key-on against the steps of the same note's body, so a loud or bright note
 * is not a click by itself. Note ticks become frames of the solo render, which must therefore
 * start at tick 0 and have the given rate.
 */
#include "key_on_clicks.h"

#include <algorithm>
#include <cstdlib>

namespace qtx::songcheck {

namespace {

int largest_step(std::span<const std::int16_t> s, std::size_t from, std::size_t to) {
    int best = 0;
    // Starts at 1 or later because each step looks back one sample.
    for (std::size_t i = std::max<std::size_t>(from, 1); i < to && i < s.size(); ++i)
        best = std::max(best, std::abs(s[i] - s[i - 1]));
    return best;
}

// Steps this small are the emulator's rounding, not a sound.
constexpr int kAudibleStep = 8;

} // namespace

KeyOnClicks count_key_on_clicks(const ModuleNotes &m, unsigned channel,
                                std::span<const std::int16_t> solo, int rate) {
    KeyOnClicks out;
    const std::size_t ms = static_cast<std::size_t>(rate / 1000);
    for (const Note &n : m.notes) {
        if (n.channel != channel) continue;
        const std::size_t at = tick_frame(n.start, rate);
        const std::size_t next = tick_frame(std::min(n.next_event, m.pass_ticks), rate);
        // The body is measured up to 50 ms, so the note must last that long undisturbed and lie
        // within the render.
        if (next < at + 50 * ms || at + 50 * ms > solo.size()) continue;
        const int body = largest_step(solo, at + 5 * ms, at + 50 * ms);
        if (body < kAudibleStep) continue;
        ++out.key_ons;
        // With a body step of 100, a jump of 201 is a click and one of 200 is not.
        if (largest_step(solo, at, at + ms) > 2 * body) ++out.clicks;
    }
    return out;
}

} // namespace qtx::songcheck
