// How alike two songs are, the way a listener compares them: the share of
// time each pitch class sounds (whatever the key, so the best of the twelve
// transpositions), where in the bar the notes fall, and where the lead's do.
#pragma once

#include "module_notes.h"

#include <array>

namespace qtx::songcheck {

using PitchClasses = std::array<double, 12>;
using OnsetPattern = std::array<double, 16>;

// Ticks each pitch class sounds in the melodic channels.
PitchClasses pitch_classes(const ModuleNotes &m);
// Key-ons of every channel at each row of the bar.
OnsetPattern onset_pattern(const ModuleNotes &m);
// The lead's rhythm: its key-ons at each row of the bar.
OnsetPattern lead_rhythm(const ModuleNotes &m);

// The cosine of a and b under the transposition of b that brings them closest.
double pitch_likeness(const PitchClasses &a, const PitchClasses &b);
double onset_likeness(const OnsetPattern &a, const OnsetPattern &b);

} // namespace qtx::songcheck
