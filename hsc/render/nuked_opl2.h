// The player's chip: Nuked OPL3 reduced to an OPL2 (third_party/nuked_opl),
// mono at the chip's own rate, behind AdPlug's chip interface.
#pragma once

#include <adplug/opl.h>

#include <memory>

// Forward-declared so that the emulator's C header stays out of the player's.
struct _opl2_chip; // NOLINT(bugprone-reserved-identifier): the emulator's own tag

namespace hsc {

class NukedOpl2 : public Copl {
  public:
    NukedOpl2();
    ~NukedOpl2() override;

    // One sample a frame.
    void update(short *buf, int samples) override;
    void write(int reg, int val) override;
    void init() override;

  private:
    std::unique_ptr<_opl2_chip> chip_;
};

} // namespace hsc
