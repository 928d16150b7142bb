// Minor seconds between voices: two melodic notes a semitone apart (or an
// octave or more beyond that, the minor ninth) sounding at once.
#pragma once

#include "module_notes.h"

#include <cstddef>

namespace qtx::songcheck {

struct Clashes {
    std::size_t clashes = 0;     // pairs of notes, counted once each
    std::size_t note_starts = 0; // melodic key-ons
    double per_hundred() const { return note_starts ? 100.0 * clashes / note_starts : 0; }
};

// Every melodic key-on against every other melodic channel's note sounding at
// that tick (struck together or still ringing).
Clashes count_clashes(const ModuleNotes &m);

} // namespace qtx::songcheck
