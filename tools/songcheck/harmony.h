// How often the harmony moves: the pitch classes the chord channels sound at
// each row, and a change wherever a row brings a pitch class the chord heard
// so far lacks while dropping one it has (so a voice keyed off for a row, or
// a seventh added, is no new chord). Rows with fewer than two pitch classes
// say nothing.
#pragma once

#include "module_notes.h"

namespace qtx::songcheck {

// Chord changes over the first pass, per 16-row bar.
double chord_changes_per_bar(const ModuleNotes &m);

} // namespace qtx::songcheck
