// The notes of a module's first pass as the player plays them: which channel,
// which pitch, from which tick to which, and how long each row lasts. The
// song checks read harmony, rhythm and timing from here rather than from a
// render.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qtx::songcheck {

// Channels 0-2 hold the drums in every song; 3-8 the voices, where a record
// without a fine tune (a crash, say) is a drum too.
constexpr unsigned kFirstMelodicChannel = 3;
// The parts every song puts on the same channels.
constexpr unsigned kBassChannel = 3, kFirstChordChannel = 4, kLastChordChannel = 6,
                   kLeadChannel = 7;

struct Note {
    unsigned channel = 0;
    bool melodic = false;           // a voice, not a drum
    int pitch = 0;                  // semitones, the module's note byte (1..96)
    std::uint64_t start = 0;        // tick of the key-on
    std::uint64_t end = 0;          // tick from which it no longer sounds
    unsigned position = 0, row = 0; // where in the order list and the pattern
    unsigned row_in_bar = 0;        // 0..15, the row's place in a 16-row bar
    unsigned instrument = 0;        // the record it plays
    std::uint64_t next_event = 0;   // tick of the channel's next note, key-off or change
};

// An effect played in a cell that is not an instrument change.
struct Effect {
    unsigned channel = 0;
    std::uint8_t command = 0, value = 0; // the effect byte's two nibbles
    bool with_note = false;              // a note starts in the same cell
    std::uint64_t tick = 0;
    unsigned position = 0;
};

struct ModuleNotes {
    std::vector<Note> notes;              // in order of their start
    std::vector<Effect> effects;          // in playing order
    std::vector<std::uint64_t> row_ticks; // the tick each played row begins on
    std::vector<unsigned> row_positions;  // and the order position it is played at
    std::uint64_t pass_ticks = 0;         // ticks of the first pass, up to its jump back
    std::uint64_t rows = 0;               // rows played in the first pass
};

// Walks the order list once, from position 0 to the jump back (or the end).
// A note holding its sustain sounds until keyed off; a decaying one only until
// its envelope has fallen about 20 dB.
ModuleNotes module_notes(const std::uint8_t *module);

// The player's timer: ticks a second, and the frame at which a tick begins.
constexpr double kTicksPerSecond = 1193182.0 / 65536.0;
std::size_t tick_frame(std::uint64_t tick, int rate);

// Beats a minute at 4 rows a beat, from the mean row length of the pass.
double tempo_bpm(const ModuleNotes &m);

} // namespace qtx::songcheck
