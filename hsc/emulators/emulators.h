// The OPL2 emulators the measurements and tools compare the player's chip
// with, each as a mono chip a SongRenderer can play on. The programs play on
// the player's own chip only and never link this.
#pragma once

#include "song_renderer.h"

#include <memory>
#include <optional>
#include <string_view>

class Copl;

namespace hsc {

enum class Emulator {
    kNuked,     // the player's own: Nuked OPL3 reduced to an OPL2 (third_party/nuked_opl)
    kNukedOpl3, // AdPlug's own Nuked OPL3, both banks computed: the reference for the player's
    kWoody,     // DOSBox's OPL emulator
    kKen,       // Ken Silverman's ADLIBEMU; its state is global, so one chip of it at a time
    kMame,      // Tatsuyuki Satoh's fmopl from MAME
};

constexpr Emulator kPlayerEmulator = Emulator::kNuked;

constexpr Emulator kAllEmulators[] = {Emulator::kNuked, Emulator::kNukedOpl3, Emulator::kWoody,
                                      Emulator::kKen, Emulator::kMame};

std::string_view emulator_name(Emulator emulator);
std::optional<Emulator> emulator_by_name(std::string_view name);

// A chip of the emulator at the chip's own rate, one sample a frame.
std::unique_ptr<Copl> make_opl(Emulator emulator);
// What a SongRenderer takes to play on the emulator.
SongRenderer::ChipMaker chip_maker(Emulator emulator);

} // namespace hsc
