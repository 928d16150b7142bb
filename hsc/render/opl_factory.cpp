/*
 * Turns an emulator choice into a new chip that the caller owns.
 */
#include "opl_factory.h"

#include "nuked_opl2.h"

#include <adplug/emuopl.h>
#include <adplug/kemuopl.h>
#include <adplug/nemuopl.h>
#include <adplug/temuopl.h>
#include <adplug/wemuopl.h>

namespace hsc {

std::unique_ptr<Copl> make_opl(Emulator emulator, int rate) {
    switch (emulator) {
    case Emulator::kNuked:
        // `rate` is ignored here: this chip runs at its own rate, so converting is left to the
        // caller.
        return std::make_unique<NukedOpl2>();
    case Emulator::kNukedOpl3:
        return std::make_unique<CNemuopl>(rate);
    case Emulator::kWoody:
        // 16-bit mono, as OplChip::generate passes its buffer straight through.
        return std::make_unique<CWemuopl>(rate, true, false);
    case Emulator::kKen:
        return std::make_unique<CKemuopl>(rate, true, false);
    case Emulator::kMame:
        return std::make_unique<CTemuopl>(rate, true, false);
    }
    return nullptr;
}

} // namespace hsc
