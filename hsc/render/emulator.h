// The OPL2 emulators the player can run, and the one it does.
#pragma once

#include <optional>
#include <string_view>

namespace hsc {

enum class Emulator {
    kNuked,     // Nuked OPL3 reduced to an OPL2 (third_party/nuked_opl): cycle-exact, the reference
    kNukedOpl3, // AdPlug's own Nuked OPL3, both banks computed: the same samples at about 3x the cost
    kWoody,     // DOSBox's OPL emulator
    kKen,       // Ken Silverman's ADLIBEMU
    kMame,      // Tatsuyuki Satoh's fmopl from MAME
};

// The one the player uses: the reference itself, since computing only an
// OPL2's bank makes a program playing a song cost about what it does on Woody.
// bench/hsc measures them all, and builds the program's sound device on
// another one to measure it beside this one (hsc/player/audio_device.cpp).
constexpr Emulator kPlayerEmulator = Emulator::kNuked;

constexpr Emulator kAllEmulators[] = {Emulator::kNuked, Emulator::kNukedOpl3, Emulator::kWoody,
                                      Emulator::kKen, Emulator::kMame};

std::string_view emulator_name(Emulator emulator);
std::optional<Emulator> emulator_by_name(std::string_view name);

} // namespace hsc
