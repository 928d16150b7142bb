// The figures a song is judged by beyond its level: clashes between voices,
// clicks at key-on in each melodic part, the drums' spectra, the loop's
// seam, how much of the loop repeats itself, and what it shares with other
// songs (tempo, pitch classes, rhythm).
#pragma once

#include "clashes.h"
#include "key_on_clicks.h"
#include "likeness.h"
#include "module_notes.h"
#include "repetition.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qtx::songcheck {

// The drums' channels.
constexpr unsigned kKickChannel = 0, kSnareChannel = 1, kHatChannel = 2;

struct SongFigures {
    double tempo = 0;
    Clashes clashes;
    std::array<KeyOnClicks, 9> clicks{}; // melodic channels only
    unsigned worst_click_channel = kFirstMelodicChannel;
    double snare_above_10k = 0, snare_body = 0; // shares; the body is 150 Hz-4 kHz
    double hat_centroid = 0;                    // Hz
    double kick_under_250 = 0, kick_body = 0;   // shares; the body is 80-250 Hz
    double seam_db = 0;                         // the restart over the pass's last 50 ms
    Repetition repetition;
    PitchClasses pitch{};
    OnsetPattern onsets{};
};

SongFigures song_figures(const std::vector<std::uint8_t> &module, int rate);
// The same, from the module's notes already read.
SongFigures song_figures(const std::vector<std::uint8_t> &module, const ModuleNotes &notes,
                         int rate);

// How much louder the first 50 ms from `frame` are than the 50 ms before, dB.
double seam_db(const std::vector<std::int16_t> &samples, std::size_t frame, int rate);

} // namespace qtx::songcheck
