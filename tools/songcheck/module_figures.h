// What a song's module says of it before a note is heard: its tempo, clashes
// between voices, the pitch classes and rhythms it shares with other songs,
// how much of its loop is new, how often its harmony moves and which of the
// player's techniques it uses.
#pragma once

#include "clashes.h"
#include "likeness.h"
#include "loop_bars.h"
#include "module_notes.h"
#include "repetition.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qtx::songcheck {

struct ModuleFigures {
    double tempo = 0;
    Clashes clashes;
    PitchClasses pitch{};
    OnsetPattern onsets{}, lead{};
    Repetition repetition;
    LoopBars bars;
    double chord_changes = 0; // per bar
    std::vector<std::string> techniques;
};

ModuleFigures module_figures(const std::uint8_t *module, const ModuleNotes &notes);

} // namespace qtx::songcheck
