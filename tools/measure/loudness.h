// Loudness as broadcast meters read it (ITU-R BS.1770 / EBU R128), for one
// channel, from the reference library libebur128: K-weighted, 400 ms blocks
// every 100 ms, gated at -70 LUFS and then 10 LU under the mean of what
// passed; and the true peak, read from the signal upsampled four times.
#pragma once

#include <cstdint>
#include <span>

namespace qtx::tools {

// LUFS; -infinity when every block is gated out (silence).
double integrated_loudness(std::span<const std::int16_t> samples, int rate);
// dBTP, relative to full scale of 16 bits.
double true_peak(std::span<const std::int16_t> samples);

} // namespace qtx::tools
