// The OPL2 emulators AdPlug ships, behind one mono 16-bit interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class Copl;

namespace hsc {

enum class Emulator {
    kNuked, // Nuked OPL3, cycle-exact: the reference
    kWoody, // DOSBox's OPL emulator
    kKen,   // Ken Silverman's ADLIBEMU
    kMame,  // Tatsuyuki Satoh's fmopl from MAME
};

// The one the player uses: the closest to the reference of those that keep a
// program playing a song within 2 % of one core. The reference itself sits
// right at that mark (1.5-2.3 % in apply's menu, with the machine's load),
// Woody at 0.4 %. bench/hsc measures them all.
constexpr Emulator kPlayerEmulator = Emulator::kWoody;

constexpr Emulator kAllEmulators[] = {Emulator::kNuked, Emulator::kWoody, Emulator::kKen,
                                      Emulator::kMame};

std::string_view emulator_name(Emulator emulator);
std::optional<Emulator> emulator_by_name(std::string_view name);

// Ken Silverman's emulator keeps its state in globals: two chips of it share
// one, so only one renderer using it may play at a time.

class OplChip {
  public:
    OplChip(Emulator emulator, int rate);
    ~OplChip();
    OplChip(const OplChip &) = delete;
    OplChip &operator=(const OplChip &) = delete;

    Copl &opl() { return *opl_; }
    void generate(std::int16_t *out, std::size_t frames);

  private:
    std::unique_ptr<Copl> opl_;
    bool stereo_;
    std::vector<std::int16_t> stereo_buffer_;
};

} // namespace hsc
