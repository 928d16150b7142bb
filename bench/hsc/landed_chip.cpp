#include "landed_chip.h"

#ifdef QTX_HAVE_LANDED_CHIP

#include <adplug/opl.h>

#include <memory>

extern "C" {
#include "nukedopl.h" // the earlier commit's, its names prefixed
}

namespace hsc {

namespace {

// The wrapper the player had then: mono at the chip's own rate.
class LandedChip : public Copl {
  public:
    LandedChip() : chip_(std::make_unique<opl2_chip>()) { init(); }
    void update(short *buf, int samples) override {
        OPL2_GenerateStream(chip_.get(), buf, static_cast<Bit32u>(samples));
    }
    void write(int reg, int val) override {
        if (currChip == 0)
            OPL2_WriteRegBuffered(chip_.get(), static_cast<Bit16u>(reg), static_cast<Bit8u>(val));
    }
    void init() override {
        OPL2_Reset(chip_.get(), static_cast<Bit32u>(kChipRate));
        currChip = 0;
    }

  private:
    std::unique_ptr<opl2_chip> chip_;
};

} // namespace

SongRenderer::ChipMaker landed_chip() {
    return [] { return std::make_unique<LandedChip>(); };
}

} // namespace hsc

#else

namespace hsc {

SongRenderer::ChipMaker landed_chip() {
    return {};
}

} // namespace hsc

#endif
