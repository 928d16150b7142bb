/*
 * Counts the notes of one channel that start over a sounding one and splash into the high band.
 * The solo render is high-passed once; each melodic note is then placed in it by its start tick,
 * tested in the unfiltered samples for sound just before, and in the filtered ones for a short
 * excess over what follows.
 */
#include "restrike_bursts.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace qtx::songcheck {

namespace {

constexpr double kBandHz = 6000;
constexpr double kBurstDb = 10;
// Levels in 16-bit steps (RMS): under the first, the channel is silent before
// the key-on; under the second, a burst is too faint to hear.
constexpr double kSoundingLevel = 30;
constexpr double kAudibleBurst = 4;

// A fourth-order Butterworth high-pass: two biquads.
std::vector<double> high_band(std::span<const std::int16_t> s, int rate) {
    std::vector<double> out(s.begin(), s.end());
    const double w = 2 * std::numbers::pi * kBandHz / rate;
    // The two Q values together give the flat Butterworth response; the second section filters the
    // first one's output in place.
    for (const double q : {0.5411961, 1.3065630}) {
        const double alpha = std::sin(w) / (2 * q), c = std::cos(w);
        const double a0 = 1 + alpha;
        const double b0 = (1 + c) / 2 / a0, b1 = -(1 + c) / a0, b2 = b0;
        const double a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double &v : out) {
            const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = y;
            v = y;
        }
    }
    return out;
}

template <typename T> double rms(std::span<const T> s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
}

} // namespace

RestrikeBursts count_restrike_bursts(const ModuleNotes &m, unsigned channel,
                                     std::span<const std::int16_t> solo, int rate) {
    RestrikeBursts out;
    const std::vector<double> high = high_band(solo, rate);
    const std::span<const double> band(high);
    const std::size_t ms = static_cast<std::size_t>(rate / 1000);
    for (std::size_t i = 0; i < m.notes.size(); ++i) {
        const Note &n = m.notes[i];
        if (n.channel != channel || !n.melodic) continue;
        const std::size_t at = tick_frame(n.start, rate);
        // This rms does not clamp its window, so a note without 5 ms before it and 23 ms after it
        // is skipped.
        if (at < 5 * ms || at + 23 * ms > solo.size()) continue;
        if (rms(solo, at - 5 * ms, at - ms) < kSoundingLevel) continue;
        ++out.restrikes;
        const double first = rms(band, at, at + 3 * ms),
                     next = rms(band, at + 3 * ms, at + 23 * ms);
        // 40 against 10 is 12.04 dB and counts, 30 against 10 is 9.54 and does not. The 1e-3 keeps
        // the division finite when the following band is silent.
        if (first >= kAudibleBurst && 20 * std::log10(first / std::max(next, 1e-3)) > kBurstDb) {
            ++out.bursts;
            out.where.push_back(i);
        }
    }
    return out;
}

} // namespace qtx::songcheck
