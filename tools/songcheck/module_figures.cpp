/*
 * Gathers a song's figures into one struct, some from its notes and some from its bytes; the notes
 * must come from that same module.
 */
#include "module_figures.h"

#include "harmony.h"
#include "techniques.h"

namespace qtx::songcheck {

ModuleFigures module_figures(const std::uint8_t *module, const ModuleNotes &notes) {
    ModuleFigures f;
    f.tempo = tempo_bpm(notes);
    f.clashes = count_clashes(notes);
    f.pitch = pitch_classes(notes);
    f.onsets = onset_pattern(notes);
    f.lead = lead_rhythm(notes);
    f.repetition = literal_repetition(module);
    f.bars = loop_bars(module);
    f.chord_changes = chord_changes_per_bar(notes);
    f.techniques = techniques(module, notes);
    return f;
}

} // namespace qtx::songcheck
