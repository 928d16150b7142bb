#include "loudness.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace qtx::tools {

namespace {

constexpr double kFullScale = 32768.0;

struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double step(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two stages of the K-weighting, derived for any rate from the analogue
// prototypes (at 48 kHz they give the coefficients the standard lists).
Biquad high_shelf(int rate) {
    const double f0 = 1681.974450955533, gain_db = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double vh = std::pow(10.0, gain_db / 20), vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

Biquad high_pass(int rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double a0 = 1 + k / q + k * k;
    return {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

double lufs(double mean_square) {
    return -0.691 + 10 * std::log10(mean_square);
}

} // namespace

double integrated_loudness(std::span<const std::int16_t> samples, int rate) {
    Biquad shelf = high_shelf(rate), pass = high_pass(rate);
    // Squares summed over 100 ms steps; a block is four steps.
    const std::size_t step = static_cast<std::size_t>(rate) / 10;
    std::vector<double> steps;
    double sum = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double y = pass.step(shelf.step(samples[i] / kFullScale));
        sum += y * y;
        if ((i + 1) % step == 0) {
            steps.push_back(sum);
            sum = 0;
        }
    }
    std::vector<double> blocks;
    for (std::size_t i = 3; i < steps.size(); ++i)
        blocks.push_back((steps[i - 3] + steps[i - 2] + steps[i - 1] + steps[i]) / (4.0 * step));

    const auto gated_mean = [&](double gate) {
        double total = 0;
        std::size_t n = 0;
        for (double z : blocks)
            if (lufs(z) > gate) {
                total += z;
                ++n;
            }
        return n ? total / n : 0.0;
    };
    const double absolute = gated_mean(-70);
    if (absolute == 0) return -INFINITY;
    const double relative = gated_mean(lufs(absolute) - 10);
    return lufs(relative);
}

double true_peak(std::span<const std::int16_t> samples) {
    // Four-times interpolation with a windowed sinc, 12 taps a phase.
    constexpr int kFactor = 4, kTaps = 48;
    double coefficients[kTaps];
    for (int n = 0; n < kTaps; ++n) {
        const double x = (n - (kTaps - 1) / 2.0) / kFactor;
        const double sinc = x == 0 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
        const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * (n + 0.5) / kTaps);
        coefficients[n] = sinc * window;
    }
    double peak = 0;
    for (std::int16_t s : samples)
        peak = std::max(peak, std::abs(s / kFullScale));
    const auto at = [&](long i) {
        return i >= 0 && i < static_cast<long>(samples.size()) ? samples[i] / kFullScale : 0.0;
    };
    // Output sample m*factor+p of the upsampled signal sums input samples m-k.
    const long count = static_cast<long>(samples.size());
    for (long m = 0; m < count + kTaps / kFactor; ++m) {
        for (int p = 0; p < kFactor; ++p) {
            double y = 0;
            for (int k = p; k < kTaps; k += kFactor)
                y += coefficients[k] * at(m - k / kFactor);
            peak = std::max(peak, std::abs(y));
        }
    }
    return peak > 0 ? 20 * std::log10(peak) : -INFINITY;
}

} // namespace qtx::tools
