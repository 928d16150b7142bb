// The chip factory of a build that links only the player's own emulator:
// the others are never referenced, so their code stays out.
#include "opl_factory.h"

#include "nuked_opl2.h"

#include <adplug/emuopl.h>
#include <adplug/kemuopl.h>
#include <adplug/nemuopl.h>
#include <adplug/temuopl.h>
#include <adplug/wemuopl.h>

namespace hsc {

std::unique_ptr<Copl> make_opl(Emulator emulator, int rate) {
    if (emulator != kPlayerEmulator) return nullptr;
    if constexpr (kPlayerEmulator == Emulator::kNuked)
        return std::make_unique<NukedOpl2>();
    else if constexpr (kPlayerEmulator == Emulator::kNukedOpl3)
        return std::make_unique<CNemuopl>(rate);
    else if constexpr (kPlayerEmulator == Emulator::kWoody)
        return std::make_unique<CWemuopl>(rate, true, false);
    else if constexpr (kPlayerEmulator == Emulator::kKen)
        return std::make_unique<CKemuopl>(rate, true, false);
    else
        return std::make_unique<CTemuopl>(rate, true, false);
}

} // namespace hsc
