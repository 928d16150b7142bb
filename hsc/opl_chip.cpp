/*
 * Runs one AdPlug emulator, picked at construction, and hands out mono samples. Emulators other
 * than Nuked write straight to the caller's buffer; Nuked fills a stereo buffer that generate()
 * thins out to one side.
 */
#include "opl_chip.h"

#include "opl_factory.h"

#include <adplug/opl.h>

#include <algorithm>

namespace hsc {

namespace {

constexpr std::size_t kStereoChunk = 512;
// In the order of the Emulator values, which index this table.
constexpr std::string_view kNames[] = {"nuked", "woody", "ken", "mame"};

} // namespace

std::string_view emulator_name(Emulator emulator) {
    return kNames[static_cast<std::size_t>(emulator)];
}

std::optional<Emulator> emulator_by_name(std::string_view name) {
    for (Emulator e : kAllEmulators)
        if (emulator_name(e) == name) return e;
    return std::nullopt;
}

OplChip::OplChip(Emulator emulator, int rate)
    : opl_(make_opl(emulator, rate)), stereo_(emulator == Emulator::kNuked) {
    if (stereo_) stereo_buffer_.resize(kStereoChunk * 2);
}

OplChip::~OplChip() = default;

void OplChip::generate(std::int16_t *out, std::size_t frames) {
    if (!stereo_) {
        opl_->update(out, static_cast<int>(frames));
        return;
    }
    // In OPL2 mode both sides carry the same signal: keep the left one.
    while (frames > 0) {
        // At most 512 frames fit the buffer, so 1200 frames take three rounds: 512, 512 and 176.
        std::size_t n = std::min(frames, kStereoChunk);
        opl_->update(stereo_buffer_.data(), static_cast<int>(n));
        for (std::size_t i = 0; i < n; ++i)
            out[i] = stereo_buffer_[2 * i];
        out += n;
        frames -= n;
    }
}

} // namespace hsc
