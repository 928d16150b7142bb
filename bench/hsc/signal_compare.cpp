/*
 * Scales the candidate to the reference's RMS, then measures what still differs in two ways. The
 * waveform is compared at the lag where the two correlate best, since a shift of a few samples
 * would otherwise swamp the result. The spectra are compared window by window without that lag, on
 * magnitudes alone. Both results are total reference power over total difference power, so loud
 * passages weigh more than quiet ones.
 */
#include "signal_compare.h"

#include "fft.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>

namespace {

constexpr std::size_t kWindow = 2048;
constexpr std::size_t kHop = 1024;
constexpr int kMaxLag = 64;

double rms(const std::vector<double> &x) {
    double s = 0;
    for (double v : x)
        s += v * v;
    return x.empty() ? 0 : std::sqrt(s / x.size());
}

// Needs start + kWindow samples in x. The Hann window fades both ends to zero to limit leakage
// between bins, and only the first half is kept because a real signal's spectrum mirrors itself.
std::vector<double> magnitudes(const std::vector<double> &x, std::size_t start) {
    std::vector<std::complex<double>> a(kWindow);
    for (std::size_t i = 0; i < kWindow; ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (kWindow - 1));
        a[i] = x[start + i] * hann;
    }
    qtx::dsp::fft(a);
    std::vector<double> m(kWindow / 2);
    for (std::size_t i = 0; i < m.size(); ++i)
        m[i] = std::abs(a[i]);
    return m;
}

// Takes powers, hence 10 and not 20; signals without any difference give infinity.
double ratio_db(double signal, double noise) {
    return noise > 0 ? 10 * std::log10(signal / noise) : INFINITY;
}

} // namespace

Comparison compare(const std::vector<std::int16_t> &reference,
                   const std::vector<std::int16_t> &candidate) {
    const std::size_t n = std::min(reference.size(), candidate.size());
    const auto length = static_cast<std::ptrdiff_t>(n);
    std::vector<double> r(reference.begin(), reference.begin() + length);
    std::vector<double> c(candidate.begin(), candidate.begin() + length);
    Comparison out{};
    const double rr = rms(r), rc = rms(c);
    out.level_db = 20 * std::log10(rc / rr);
    for (double &v : c)
        v *= rr / rc;

    // The emulators resample differently, so find the best alignment first.
    double best = -HUGE_VAL;
    for (int lag = -kMaxLag; lag <= kMaxLag; ++lag) {
        double dot = 0;
        // Leaving kMaxLag samples out at both ends keeps i + lag inside the signal for lags from
        // -64 to 64, and sums the same number of products for each lag.
        for (std::size_t i = kMaxLag; i + kMaxLag < n; ++i)
            dot += r[i] * c[i + lag];
        if (dot > best) {
            best = dot;
            out.lag = lag;
        }
    }
    double power = 0, diff = 0;
    for (std::size_t i = kMaxLag; i + kMaxLag < n; ++i) {
        power += r[i] * r[i];
        const double d = c[i + out.lag] - r[i];
        diff += d * d;
    }
    out.wave_snr_db = ratio_db(power, diff);

    double spectrum_power = 0, spectrum_diff = 0;
    // Windows overlap by half. A remainder too short for a full window is left out.
    for (std::size_t start = 0; start + kWindow <= n; start += kHop) {
        auto mr = magnitudes(r, start), mc = magnitudes(c, start);
        for (std::size_t i = 0; i < mr.size(); ++i) {
            spectrum_power += mr[i] * mr[i];
            spectrum_diff += (mc[i] - mr[i]) * (mc[i] - mr[i]);
        }
    }
    out.spectrum_snr_db = ratio_db(spectrum_power, spectrum_diff);
    return out;
}
