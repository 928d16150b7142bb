#include "opl_chip.h"

#include "opl_factory.h"

#include <adplug/opl.h>

#include <algorithm>

namespace hsc {

namespace {

constexpr std::size_t kStereoChunk = 512;

} // namespace

OplChip::OplChip(Emulator emulator, int rate)
    : opl_(make_opl(emulator, rate)), stereo_(emulator == Emulator::kNukedOpl3) {
    if (stereo_) stereo_buffer_.resize(kStereoChunk * 2);
}

OplChip::~OplChip() = default;

void OplChip::generate(std::int16_t *out, std::size_t frames) {
    if (!stereo_) {
        opl_->update(out, static_cast<int>(frames));
        return;
    }
    // The OPL3 emulator mixes its right side a sample apart for some
    // channels; the left one is what an OPL2 puts out.
    while (frames > 0) {
        std::size_t n = std::min(frames, kStereoChunk);
        opl_->update(stereo_buffer_.data(), static_cast<int>(n));
        for (std::size_t i = 0; i < n; ++i)
            out[i] = stereo_buffer_[2 * i];
        out += n;
        frames -= n;
    }
}

} // namespace hsc
