// The player module for an audio context at the chip's own rate: nothing is
// resampled there, so no resampler is linked. The page hands a context at
// any other rate the module that has one.
#include "chip_resampler.h"

#include <cstdlib>

namespace hsc {

// NOLINTNEXTLINE(performance-unnecessary-value-param): by value as declared; resamplers keep it
std::unique_ptr<ChipResampler> make_chip_resampler(int, int, ChipResampler::Source) {
    std::abort();
}

} // namespace hsc
