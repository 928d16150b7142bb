// A chip of any of the emulators, behind one mono 16-bit interface.
#pragma once

#include "emulator.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class Copl;

namespace hsc {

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
