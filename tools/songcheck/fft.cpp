/*
 * Computes the unscaled forward transform by putting the elements in bit-reversed order and then
 * merging blocks of doubling length.
 */
#include "fft.h"

#include <numbers>
#include <utility>

namespace qtx::dsp {

void fft(std::vector<std::complex<double>> &a) {
    const std::size_t n = a.size();
    // j counts with its bits reversed: for n = 8 it runs 4, 2, 6, 1 and so on. Testing i < j swaps
    // each pair once.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w =
            std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (std::size_t k = 0; k < len / 2; ++k, wk *= w) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

} // namespace qtx::dsp
