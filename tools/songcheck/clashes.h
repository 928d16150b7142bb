// Minor seconds between voices: two melodic notes a semitone apart (or an
// octave or more beyond that, the minor ninth) sounding at once.
#pragma once

#include "module_notes.h"

#include <cstddef>
#include <vector>

namespace qtx::songcheck {

struct Clash {
    std::size_t earlier, later; // indexes into the notes
};

struct Clashes {
    std::size_t clashes = 0; // pairs of notes, counted once each
    std::vector<Clash> where;
    std::size_t note_starts = 0; // melodic key-ons
    double per_hundred() const { return note_starts ? 100.0 * clashes / note_starts : 0; }
};

// Every melodic key-on against every other melodic channel's note sounding at
// that tick (struck together or still ringing).
Clashes count_clashes(const ModuleNotes &m);

} // namespace qtx::songcheck
