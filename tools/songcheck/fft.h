// The radix-2 fast Fourier transform, in place, for a power-of-two length.
#pragma once

#include <complex>
#include <vector>

namespace qtx::dsp {

void fft(std::vector<std::complex<double>> &a);

} // namespace qtx::dsp
