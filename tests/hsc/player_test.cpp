// The player as the audio callback drives it, rendered into buffers.
#include "test_songs.h"

#include "song_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>

namespace {

using hsc::SongRenderer;
constexpr int kRate = hsc::kProgramRate;

std::vector<std::int16_t> render(SongRenderer &player, std::size_t frames,
                                 std::size_t chunk = 512) {
    std::vector<std::int16_t> out(frames);
    for (std::size_t at = 0; at < frames; at += chunk)
        player.render(out.data() + at, std::min(chunk, frames - at));
    return out;
}

double rms(std::span<const std::int16_t> s) {
    double sum = 0;
    for (std::int16_t v : s)
        sum += static_cast<double>(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / s.size());
}

int peak(std::span<const std::int16_t> s) {
    int p = 0;
    for (std::int16_t v : s)
        p = std::max(p, std::abs(static_cast<int>(v)));
    return p;
}

// Frame (counted from the start of the song) on which tick k falls; tick 0 is frame 0.
std::size_t tick_frame(std::uint64_t k, int at_rate = kRate) {
    const std::uint64_t units = static_cast<std::uint64_t>(at_rate) * hsc::kTimerDivisor;
    return static_cast<std::size_t>((k * units + hsc::kTimerClockHz - 1) / hsc::kTimerClockHz);
}

std::span<const std::int16_t> tick_window(const std::vector<std::int16_t> &song, std::uint64_t k) {
    return std::span(song).subspan(tick_frame(k), tick_frame(k + 1) - tick_frame(k));
}

// Frequency of a steady tone from its rising zero crossings, each placed
// between its two samples.
double pitch_hz(std::span<const std::int16_t> s, int rate) {
    double first = -1, last = -1;
    int crossings = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            const double at = (i - 1) + static_cast<double>(-s[i - 1]) / (s[i] - s[i - 1]);
            if (first < 0) first = at;
            last = at;
            ++crossings;
        }
    }
    return crossings < 2 ? 0 : (crossings - 1) * rate / (last - first);
}

TEST(PlayerSound, HeldNotesSoundAtTheirPitchAtEveryOutputRate) {
    // Note byte 57 is A-4: 440 Hz with the sine's fine tune of 3, and
    // equal-tempered semitones from there; the tracker's frequency numbers
    // stay within 0.25 % of them.
    for (std::uint8_t note : {33, 45, 57, 62, 81}) {
        const double expected = 440.0 * std::pow(2.0, (note - 57) / 12.0);
        for (int at_rate : {kRate, 44100, hsc::kChipRate}) {
            SongRenderer player(at_rate);
            ASSERT_TRUE(player.play(test_songs::held_tone(note).data(), false));
            auto second = render(player, static_cast<std::size_t>(at_rate));
            const auto steady = std::span(second).subspan(at_rate / 4);
            EXPECT_NEAR(pitch_hz(steady, at_rate) / expected, 1.0, 0.003)
                << "note " << int(note) << " at " << at_rate << " Hz";
            EXPECT_GT(peak(steady), 1000);
            EXPECT_LT(peak(second), 32767);
        }
    }
}

TEST(PlayerFade, EveryTickOneOf63EqualStepsThenSilentWhileTheSongRunsOn) {
    auto module = test_songs::held_tone(73);
    SongRenderer player(kRate);
    player.play(module.data(), false);
    // Ask for the fade in the middle of tick 19: tick 20 is the first to fade.
    auto song = render(player, (tick_frame(19) + tick_frame(20)) / 2);
    player.fade();
    auto rest = render(player, tick_frame(95) - song.size());
    song.insert(song.end(), rest.begin(), rest.end());

    const double full = rms(tick_window(song, 18));
    ASSERT_GT(full, 1000);
    EXPECT_NEAR(rms(tick_window(song, 19)) / full, 1.0, 0.004);
    for (int step = 1; step <= hsc::kFadeSteps; ++step) {
        const double level = rms(tick_window(song, 19 + step)) / full;
        EXPECT_NEAR(level, (hsc::kFadeSteps - step) / 63.0, 0.004) << "fade step " << step;
    }
    // The resampler's filter carries the last step a little into the silence.
    const auto silent = tick_window(song, 19 + hsc::kFadeSteps);
    const std::size_t ringing = kRate / 500;
    EXPECT_LE(peak(silent.first(ringing)), peak(tick_window(song, 18 + hsc::kFadeSteps)));
    EXPECT_EQ(peak(silent.subspan(ringing)), 0);
    for (std::uint64_t k = 20 + hsc::kFadeSteps; k < 95; ++k)
        EXPECT_EQ(peak(tick_window(song, k)), 0) << "tick " << k;

    hsc::PlayerState s = player.state();
    EXPECT_TRUE(s.playing);
    EXPECT_EQ(s.fade_step, hsc::kFadeSteps);
    // The chip runs a few milliseconds ahead of what is heard.
    EXPECT_TRUE(s.worked == 95u || s.worked == 96u) << s.worked;
    EXPECT_EQ(s.row, (s.worked + 1) / 2); // a row every two ticks, the first on tick 1
}

TEST(PlayerStop, SilentFromTheNextFrameAndNoMoreTicks) {
    auto module = test_songs::held_tone();
    SongRenderer player(kRate);
    player.play(module.data(), false);
    render(player, kRate / 2 + 77);
    player.stop();
    const std::uint64_t ticks = player.state().ticks;
    EXPECT_EQ(peak(render(player, kRate)), 0);
    EXPECT_FALSE(player.state().playing);
    EXPECT_EQ(player.state().ticks, ticks);

    // With nothing playing, stop and fade change nothing, and the next start
    // plays at full level.
    player.stop();
    player.fade();
    EXPECT_FALSE(player.state().fading);
    player.play(module.data(), false);
    auto again = render(player, kRate);
    EXPECT_EQ(player.state().fade_step, 0);
    EXPECT_GT(rms(tick_window(again, 17)), 1000);
}

TEST(PlayerLoop, RunsIntoTheEndMarkerAndStartsOverAtOnce) {
    // Two patterns of 64 rows at two ticks a row: tick 256 is the last of the
    // first pass, so the restart plays its first row on tick 257, the 257th worked.
    auto module = test_songs::tune();
    SongRenderer player(kRate);
    player.play(module.data(), false);
    auto song = render(player, tick_frame(3 * 256 + 10));

    EXPECT_EQ(player.state().ended_at, 257u);
    EXPECT_TRUE(player.state().playing);
    double quietest = 1e9;
    for (std::uint64_t k = 1; k < 3 * 256 + 5; ++k)
        quietest = std::min(quietest, rms(tick_window(song, k)));
    EXPECT_GT(quietest, 200) << "a silent tick in the song or at its loop";
    // The second pass starts exactly like the first: the held note strikes again.
    EXPECT_NEAR(rms(tick_window(song, 256 + 3)), rms(tick_window(song, 3)),
                0.1 * rms(tick_window(song, 3)));
}

TEST(PlayerRestart, StartWhilePlayingBeginsTheNewSongAtItsFirstRow) {
    auto first = test_songs::tune();
    auto second = test_songs::held_tone(61);
    SongRenderer player(kRate);
    player.play(first.data(), false);
    render(player, kRate + 333);
    player.fade();
    render(player, kRate / 3);
    player.play(second.data(), false);
    EXPECT_EQ(player.state().order, 0u);
    EXPECT_EQ(player.state().row, 0u);
    auto switched = render(player, 2 * std::size_t{kRate});

    SongRenderer fresh(kRate);
    fresh.play(second.data(), false);
    EXPECT_EQ(switched, render(fresh, 2 * std::size_t{kRate}));
    EXPECT_FALSE(player.state().fading);
}

TEST(PlayerPolling, TicksWaitForPollAndEachPollWorksOffOne) {
    auto module = test_songs::tune();
    SongRenderer player(kRate);
    player.play(module.data(), true);
    EXPECT_EQ(peak(render(player, kRate)), 0);
    hsc::PlayerState s = player.state();
    EXPECT_EQ(s.ticks, 19u);
    EXPECT_EQ(s.pending, 19u);
    EXPECT_EQ(s.worked, 0u);

    for (int i = 0; i < 3; ++i)
        player.poll();
    s = player.state();
    EXPECT_EQ(s.worked, 3u);
    EXPECT_EQ(s.pending, 16u);
    EXPECT_EQ(s.row, 2u); // two ticks a row: rows 0 and 1 played
    EXPECT_GT(peak(render(player, kRate / 10)), 1000);

    // Without polling mode a poll does nothing.
    player.play(module.data(), false);
    render(player, kRate);
    const std::uint64_t worked = player.state().worked;
    player.poll();
    EXPECT_EQ(player.state().worked, worked);
    EXPECT_EQ(player.state().pending, 0u);
}

TEST(PlayerTicks, TickRateExactWhateverTheOutputRateAndBufferLength) {
    auto module = test_songs::held_tone();
    for (int at_rate : {32000, 48000, 44100, 49716}) {
        for (std::size_t chunk : {1u, 441u, 512u, 4096u}) {
            SongRenderer player(at_rate);
            player.play(module.data(), false);
            const double seconds = chunk == 1 ? 20 : 120;
            const auto frames = static_cast<std::size_t>(seconds * at_rate);
            std::vector<std::int16_t> buffer(chunk);
            for (std::size_t at = 0; at < frames; at += chunk)
                player.render(buffer.data(), std::min(chunk, frames - at));
            // Tick 0 on the first frame, then one every 65536 / 1193182 s; the
            // chip, ahead of the output by a few milliseconds, may have begun one more.
            const auto expected =
                static_cast<std::uint64_t>(std::floor((frames - 1) * 1193182.0 / 65536 / at_rate)) +
                1;
            const std::uint64_t ticks = player.state().ticks;
            EXPECT_TRUE(ticks == expected || ticks == expected + 1)
                << ticks << " ticks, " << expected << " heard; " << at_rate << " Hz, chunks of "
                << chunk;
            EXPECT_NEAR(player.state().ticks / seconds, 18.2065, 0.06);
        }
    }
}

} // namespace
