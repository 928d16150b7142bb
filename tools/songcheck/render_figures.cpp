/*
 * Measures a rendered song in two stages, the whole mix first and then channels played alone. The
 * mix is rendered once, and its samples and pass marks feed the loudness, peak, loop, block and
 * hole figures. The solo renders stop at the length of the first pass and feed the drum spectra,
 * the kick and bass peaks, and the clicks and bursts where notes start. The loop figures keep
 * their defaults when the render ended before the song came round, so `complete` has to be read
 * before them.
 */
#include "render_figures.h"

#include "channel_render.h"
#include "energy_bands.h"
#include "loudness.h"
#include "song_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qtx::songcheck {

namespace {

constexpr double kGate = -70; // LUFS

// `to` is cut to the samples there are, so a window past the end is averaged over what is left;
// one that is empty or starts beyond the end gives 0 instead of a division by zero.
double rms(const std::vector<std::int16_t> &s, std::size_t from, std::size_t to) {
    double sum = 0;
    to = std::min(to, s.size());
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
}

double dbfs(double level) {
    // The 1e-9 keeps the logarithm finite: a level of 0 gives -180, 16384 about -6.02 and 32768
    // gives 0.
    return 20 * std::log10(level / 32768 + 1e-9);
}

// The LUFS of each order position the first pass plays, up to frame `end`;
// a silent one at the meter's gate.
std::vector<double> block_loudness(const hsc::SongPasses &passes, std::size_t end, int rate) {
    std::vector<double> blocks;
    const std::size_t count = std::min(passes.playing.size(), end / hsc::kPassBlock);
    for (std::size_t from = 0, b = 1; b <= count; ++b) {
        // Blocks of one order position are gathered until the next differs. b == count closes the
        // last run, and testing b first keeps the index in range: orders 0 0 0 1 1 close at b = 3
        // and b = 5, two figures.
        if (b < count && passes.playing[b].order == passes.playing[from].order) continue;
        const auto frames =
            std::span(passes.samples).subspan(from * hsc::kPassBlock, (b - from) * hsc::kPassBlock);
        blocks.push_back(std::max(kGate, tools::integrated_loudness(frames, rate)));
        from = b;
    }
    return blocks;
}

void loop_figures(const hsc::SongPasses &passes, int rate, RenderFigures &f) {
    f.complete = passes.complete;
    if (!passes.complete) return;
    f.loop_seconds = static_cast<double>(passes.first_end - passes.loop_start) / rate;
    f.seam_jump = seam_db(passes.samples, passes.first_end, rate);
    const auto second = static_cast<std::size_t>(rate);
    const auto level = [&](std::size_t from, std::size_t seconds) {
        return dbfs(rms(passes.samples, from, from + seconds * second));
    };
    // Positive when the return is louder than the first hearing: -18 dBFS against -20 gives 2.
    f.seam_whole = level(passes.first_end, kSeamSeconds) - level(passes.loop_start, kSeamSeconds);
    for (std::size_t s = 0; s < kSeamSeconds; ++s)
        f.seam.push_back(level(passes.first_end + s * second, 1) -
                         level(passes.loop_start + s * second, 1));
}

} // namespace

double RenderFigures::block_range() const {
    if (blocks.empty()) return 0;
    // Blocks of -20, -14 and -17 give 6. A silent block counts at the gate, so -70 against -14
    // gives 56.
    const auto [quietest, loudest] = std::minmax_element(blocks.begin(), blocks.end());
    return *loudest - *quietest;
}

double seam_db(const std::vector<std::int16_t> &samples, std::size_t frame, int rate) {
    const std::size_t span = static_cast<std::size_t>(rate / 20);
    // Near the start the earlier window is shortened to begin at frame 0, since the unsigned
    // subtraction would wrap.
    const double before = rms(samples, frame >= span ? frame - span : 0, frame);
    const double after = rms(samples, frame, frame + span);
    // One step of 16 bits stands for silence, so a silent end is finite.
    return 20 * std::log10(std::max(after, 1.0) / std::max(before, 1.0));
}

double loudest_db(const std::vector<std::int16_t> &samples, int rate) {
    // Windows of 50 ms move on by 10 ms, so they overlap: at 44100, 2205 frames every 441. The
    // rate must be at least 100, or the step is 0.
    const std::size_t span = static_cast<std::size_t>(rate / 20), step = span / 5;
    double loudest = 0;
    for (std::size_t at = 0; at + span <= samples.size(); at += step)
        loudest = std::max(loudest, rms(samples, at, at + span));
    return dbfs(loudest);
}

RenderFigures render_figures(const std::vector<std::uint8_t> &module, const ModuleNotes &notes,
                             const std::vector<tools::QuietRows> &quiet, int rate,
                             double max_seconds) {
    RenderFigures f;
    hsc::SongRenderer player(rate);
    const hsc::SongPasses passes = hsc::render_passes(player, module.data(), max_seconds);
    const std::vector<std::int16_t> &whole = passes.samples;
    f.lufs = tools::integrated_loudness(whole, rate);
    f.true_peak = tools::true_peak(whole);
    int peak = 0;
    for (const std::int16_t s : whole)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    f.sample_peak = dbfs(peak);
    f.first_second = dbfs(rms(whole, 0, static_cast<std::size_t>(rate)));
    loop_figures(passes, rate, f);
    // When the song did not come round, all that was rendered counts as its first pass.
    f.blocks = block_loudness(passes, passes.complete ? passes.first_end : whole.size(), rate);
    f.holes = unmarked_holes(passes, module.data(), quiet, rate);

    const std::size_t pass = std::min(tick_frame(notes.pass_ticks, rate), whole.size());
    const auto solo = [&](unsigned c) {
        return render_frames(solo_channel(module, c), pass, rate);
    };
    const std::vector<std::int16_t> kick = solo(kKickChannel);
    const EnergyBands kick_bands(kick, rate);
    f.kick_under_250 = kick_bands.share(0, 250);
    f.kick_body = kick_bands.share(80, 250);
    f.kick_peak = loudest_db(kick, rate);
    const EnergyBands snare(solo(kSnareChannel), rate);
    f.snare_above_10k = snare.share(10000, rate / 2.0 + 1);
    f.snare_body = snare.share(150, 4000);
    f.hat_centroid = EnergyBands(solo(kHatChannel), rate).centroid();
    for (unsigned c = kFirstMelodicChannel; c < f.clicks.size(); ++c) {
        const std::vector<std::int16_t> part = solo(c);
        f.clicks[c] = count_key_on_clicks(notes, c, part, rate);
        f.bursts[c] = count_restrike_bursts(notes, c, part, rate);
        if (c == kBassChannel) f.bass_peak = loudest_db(part, rate);
    }
    return f;
}

} // namespace qtx::songcheck
