#include "nuked_opl2.h"

extern "C" {
#include "nukedopl.h"
}

namespace hsc {

NukedOpl2::NukedOpl2() : chip_(std::make_unique<opl2_chip>()) {
    OPL2_Reset(chip_.get());
}

NukedOpl2::~NukedOpl2() = default;

void NukedOpl2::update(short *buf, int samples) {
    OPL2_GenerateStream(chip_.get(), buf, static_cast<Bit32u>(samples));
}

// The chip has one bank: a write meant for a second chip or bank is dropped.
void NukedOpl2::write(int reg, int val) {
    if (currChip != 0) return;
    OPL2_WriteRegBuffered(chip_.get(), static_cast<Bit16u>(reg), static_cast<Bit8u>(val));
}

void NukedOpl2::init() {
    OPL2_Reset(chip_.get());
    currChip = 0;
}

} // namespace hsc
