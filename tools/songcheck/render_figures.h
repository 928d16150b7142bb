// What a song's render says of it, through the program's player: its level
// and headroom, its loop (length, and how the seconds after the jump back
// compare with the first time), the rise and fall of its 4-bar blocks, holes
// the score does not mark, and, from each channel alone, the drums' spectra,
// the kick against the bass, and clicks and bursts where notes start.
#pragma once

#include "holes.h"
#include "key_on_clicks.h"
#include "module_notes.h"
#include "restrike_bursts.h"
#include "score_compiler.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qtx::songcheck {

// The drums' channels.
constexpr unsigned kKickChannel = 0, kSnareChannel = 1, kHatChannel = 2;
// Seconds after the loop's start compared with the first time through.
constexpr std::size_t kSeamSeconds = 6;

struct RenderFigures {
    bool complete = false;      // the song came round to its loop a second time
    double loop_seconds = 0;    // the part that repeats
    double lufs = 0;            // over the first pass and one loop
    double true_peak = 0;       // dBTP
    double sample_peak = 0;     // dBFS
    double first_second = 0;    // dBFS, RMS
    double seam_jump = 0;       // the first 50 ms after the jump back over the 50 ms before, dB
    double seam_whole = 0;      // kSeamSeconds after the loop's start against the first time, dB
    std::vector<double> seam;   // the same, second by second
    std::vector<double> blocks; // LUFS of each order position of the first pass
    std::vector<Hole> holes;
    double snare_above_10k = 0, snare_body = 0; // shares; the body is 150 Hz-4 kHz
    double hat_centroid = 0;                    // Hz
    double kick_under_250 = 0, kick_body = 0;   // shares; the body is 80-250 Hz
    double kick_peak = 0, bass_peak = 0;        // loudest 50 ms, dBFS
    std::array<KeyOnClicks, 9> clicks{};        // melodic channels only
    std::array<RestrikeBursts, 9> bursts{};
    double block_range() const; // the loudest block over the quietest, LU
};

// Renders at most `max_seconds` of the song (the first pass and one loop when
// they fit) and each channel alone over the first pass.
RenderFigures render_figures(const std::vector<std::uint8_t> &module, const ModuleNotes &notes,
                             const std::vector<tools::QuietRows> &quiet, int rate,
                             double max_seconds);

// How much louder the first 50 ms from `frame` are than the 50 ms before, dB.
double seam_db(const std::vector<std::int16_t> &samples, std::size_t frame, int rate);

// The loudest 50 ms of a render, dBFS (RMS).
double loudest_db(const std::vector<std::int16_t> &samples, int rate);

} // namespace qtx::songcheck
