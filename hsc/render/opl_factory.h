// Makes the chip of an emulator. Its own file so that a build may link only
// the emulators it plays.
#pragma once

#include "emulator.h"

#include <memory>

class Copl;

namespace hsc {

std::unique_ptr<Copl> make_opl(Emulator emulator, int rate);

} // namespace hsc
