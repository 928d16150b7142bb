/*
 * Adds up the power spectra of overlapping windows in the constructor, then answers share and
 * centroid from that sum. The sum is never divided by the number of windows, because both answers
 * are ratios and a common scale cancels out.
 */
#include "energy_bands.h"

#include "fft.h"

#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>

namespace qtx::songcheck {

namespace {

constexpr std::size_t kSize = 2048;

} // namespace

EnergyBands::EnergyBands(std::span<const std::int16_t> samples, int rate)
    : power_(kSize / 2 + 1), rate_(rate) {
    std::vector<double> window(kSize);
    for (std::size_t i = 0; i < kSize; ++i)
        window[i] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / kSize);
    std::vector<std::complex<double>> frame(kSize);
    // Only full windows are used: up to 1023 frames at the end are left out, and a sound shorter
    // than 2048 frames leaves the spectrum at zero.
    for (std::size_t start = 0; start + kSize <= samples.size(); start += kSize / 2) {
        for (std::size_t i = 0; i < kSize; ++i)
            frame[i] = samples[start + i] * window[i];
        dsp::fft(frame);
        for (std::size_t k = 0; k < power_.size(); ++k)
            power_[k] += std::norm(frame[k]);
    }
}

double EnergyBands::share(double lo, double hi) const {
    double in = 0, all = 0;
    // Bin 0 is the constant offset, not a tone, so it stays out of both sums.
    for (std::size_t k = 1; k < power_.size(); ++k) {
        // At 44100 Hz, bin 10 lies at 10 * 44100 / 2048, about 215 Hz.
        const double f = static_cast<double>(k) * rate_ / kSize;
        all += power_[k];
        if (f >= lo && f < hi) in += power_[k];
    }
    return all > 0 ? in / all : 0;
}

double EnergyBands::centroid() const {
    double weighted = 0, all = 0;
    for (std::size_t k = 1; k < power_.size(); ++k) {
        weighted += power_[k] * static_cast<double>(k) * rate_ / kSize;
        all += power_[k];
    }
    return all > 0 ? weighted / all : 0;
}

} // namespace qtx::songcheck
