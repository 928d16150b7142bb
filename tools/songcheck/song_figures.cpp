/*
 * Gathers a song's figures from two sources: the note list gives tempo, clashes, likeness data and
 * the key-on times, and renders give what must be heard. One render of the whole song serves the
 * seam, and one solo render per channel serves a drum's spectrum or a voice's clicks. Renders and
 * tick positions share one rate, or the frames would not line up.
 */
#include "song_figures.h"

#include "channel_render.h"
#include "energy_bands.h"

#include <algorithm>
#include <cmath>

namespace qtx::songcheck {

namespace {

double rms(const std::vector<std::int16_t> &s, std::size_t from, std::size_t to) {
    double sum = 0;
    // Capped at the render's end; a range left empty gives 0.
    to = std::min(to, s.size());
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
}

} // namespace

double seam_db(const std::vector<std::int16_t> &samples, std::size_t frame, int rate) {
    // A twentieth of a second: 2205 frames at 44100 Hz.
    const std::size_t span = static_cast<std::size_t>(rate / 20);
    const double before = rms(samples, frame >= span ? frame - span : 0, frame);
    const double after = rms(samples, frame, frame + span);
    // One step of 16 bits stands for silence, so a silent end is finite.
    return 20 * std::log10(std::max(after, 1.0) / std::max(before, 1.0));
}

SongFigures song_figures(const std::vector<std::uint8_t> &module, int rate) {
    return song_figures(module, module_notes(module.data()), rate);
}

// The notes must come from this same module, since their ticks are used to find places in its
// renders.
SongFigures song_figures(const std::vector<std::uint8_t> &module, const ModuleNotes &notes,
                         int rate) {
    SongFigures f;
    f.tempo = tempo_bpm(notes);
    f.clashes = count_clashes(notes);
    f.pitch = pitch_classes(notes);
    f.onsets = onset_pattern(notes);
    f.repetition = literal_repetition(module.data());

    const std::size_t pass = tick_frame(notes.pass_ticks, rate);
    // The extra second holds the frames after the jump back, which the seam needs.
    const std::vector<std::int16_t> whole =
        render_frames(module, pass + static_cast<std::size_t>(rate), rate);
    f.seam_db = seam_db(whole, pass, rate);

    const auto solo = [&](unsigned c) {
        return render_frames(solo_channel(module, c), pass, rate);
    };
    const EnergyBands kick(solo(kKickChannel), rate);
    f.kick_under_250 = kick.share(0, 250);
    f.kick_body = kick.share(80, 250);
    const EnergyBands snare(solo(kSnareChannel), rate);
    // share leaves out its upper limit, and the last bin lies exactly at rate / 2, so the limit is
    // set 1 Hz higher.
    f.snare_above_10k = snare.share(10000, rate / 2.0 + 1);
    f.snare_body = snare.share(150, 4000);
    f.hat_centroid = EnergyBands(solo(kHatChannel), rate).centroid();

    for (unsigned c = kFirstMelodicChannel; c < f.clicks.size(); ++c) {
        f.clicks[c] = count_key_on_clicks(notes, c, solo(c), rate);
        // A tie keeps the lower channel, so the first melodic one is named when nothing clicks.
        if (f.clicks[c].percent() > f.clicks[f.worst_click_channel].percent())
            f.worst_click_channel = c;
    }
    return f;
}

} // namespace qtx::songcheck
