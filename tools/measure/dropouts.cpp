/*
 * Reduces the samples to one level in dB per window, holds each level against the median of its
 * surroundings, and joins neighbouring windows that lie too far under it into runs. Runs that last
 * long enough are returned in time order.
 */
#include "dropouts.h"

#include <algorithm>
#include <cmath>

namespace qtx::tools {

std::vector<Dropout> find_dropouts(std::span<const std::int16_t> samples, int rate,
                                   const DropoutRule &rule) {
    const auto window = static_cast<std::size_t>(std::lround(rule.window * rate));
    std::vector<double> level; // dB; digital silence counts as very deep
    // Samples left over after the last full window are not measured.
    for (std::size_t at = 0; at + window <= samples.size(); at += window) {
        double sum = 0;
        for (std::size_t i = at; i < at + window; ++i)
            sum += static_cast<double>(samples[i]) * samples[i];
        // The small term keeps the logarithm finite: pure silence gives -30 dB.
        level.push_back(10 * std::log10(sum / window + 1e-3));
    }
    // The default rule gives 150 windows on each side and a shortest run of 6.
    const auto half = static_cast<std::size_t>(std::lround(rule.context / rule.window / 2));
    const auto min_windows = static_cast<std::size_t>(std::lround(rule.min_length / rule.window));

    std::vector<Dropout> found;
    std::vector<double> around;
    std::size_t run = 0;
    double deepest = 0;
    // The extra step past the end has under at 0, which closes a run that reaches the last window.
    for (std::size_t i = 0; i <= level.size(); ++i) {
        double under = 0;
        if (i < level.size()) {
            const std::size_t from = i > half ? i - half : 0;
            const std::size_t to = std::min(level.size(), i + half + 1);
            around.assign(level.begin() + static_cast<long>(from),
                          level.begin() + static_cast<long>(to));
            std::nth_element(around.begin(), around.begin() + static_cast<long>(around.size() / 2),
                             around.end());
            under = around[around.size() / 2] - level[i];
        }
        if (under > rule.depth_db) {
            ++run;
            deepest = std::max(deepest, under);
            continue;
        }
        // i is the first window after the run: with 10 ms windows, 8 windows ending before i = 108
        // start at 1.00 s and last 0.08 s.
        if (run >= min_windows)
            found.push_back({static_cast<double>(i - run) * window / rate,
                             static_cast<double>(run) * window / rate, deepest});
        run = 0;
        deepest = 0;
    }
    return found;
}

} // namespace qtx::tools
