// The meter against the readings a broadcast meter must give for known signals.
#include "dropouts.h"
#include "loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// A sine of `dbfs` peak level, appended to `out`.
void tone(std::vector<std::int16_t> &out, int rate, double hz, double dbfs, double seconds,
          double phase = 0) {
    const double amplitude = 32768 * std::pow(10.0, dbfs / 20);
    const auto n = static_cast<std::size_t>(seconds * rate);
    const std::size_t start = out.size();
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(static_cast<std::int16_t>(std::lround(
            amplitude *
            std::sin(2 * std::numbers::pi * hz * static_cast<double>(start + i) / rate + phase))));
}

void silence(std::vector<std::int16_t> &out, int rate, double seconds) {
    out.insert(out.end(), static_cast<std::size_t>(seconds * rate), 0);
}

TEST(Loudness, ReferenceToneReadsItsLevelMinusThreeDecibelsAtAnyRate) {
    // The standard's calibration: a 997 Hz sine at 0 dBFS in one channel reads -3.01 LUFS.
    struct Case {
        int rate;
        double dbfs;
    };
    for (Case c : {Case{48000, -20}, Case{44100, -20}, Case{48000, -6}, Case{32000, -30}}) {
        std::vector<std::int16_t> s;
        tone(s, c.rate, 997, c.dbfs, 5);
        EXPECT_NEAR(qtx::tools::integrated_loudness(s, c.rate), c.dbfs - 3.01, 0.05)
            << c.rate << " Hz at " << c.dbfs << " dBFS";
    }
}

TEST(Loudness, KWeightingCutsTheLowEndAndLiftsTheTop) {
    // Against the reference tone, as ffmpeg's ebur128 filter reads them.
    std::vector<std::int16_t> low, mid, high;
    tone(low, 48000, 30, -20, 5);
    tone(mid, 48000, 997, -20, 5);
    tone(high, 48000, 8000, -20, 5);
    const double l = qtx::tools::integrated_loudness(low, 48000);
    const double m = qtx::tools::integrated_loudness(mid, 48000);
    const double h = qtx::tools::integrated_loudness(high, 48000);
    EXPECT_NEAR(l - m, -9.0, 0.2);
    EXPECT_NEAR(h - m, 3.4, 0.2);
}

TEST(Loudness, GatesOutSilenceAndWhatLiesTenUnitsUnderTheRest) {
    std::vector<std::int16_t> alone, with_silence, with_quiet;
    tone(alone, 48000, 997, -20, 10);
    with_silence = alone;
    silence(with_silence, 48000, 10);
    with_quiet = alone;
    tone(with_quiet, 48000, 997, -40, 10);
    const double reference = qtx::tools::integrated_loudness(alone, 48000);
    // The blocks that straddle the change still count.
    EXPECT_NEAR(qtx::tools::integrated_loudness(with_silence, 48000), reference, 0.1);
    EXPECT_NEAR(qtx::tools::integrated_loudness(with_quiet, 48000), reference, 0.1);
    // Only 6 dB under: it counts and lowers the reading.
    std::vector<std::int16_t> with_softer = alone;
    tone(with_softer, 48000, 997, -26, 10);
    EXPECT_LT(qtx::tools::integrated_loudness(with_softer, 48000), reference - 1.5);

    std::vector<std::int16_t> none;
    silence(none, 48000, 3);
    EXPECT_EQ(qtx::tools::integrated_loudness(none, 48000), -INFINITY);
}

TEST(TruePeak, FindsThePeakBetweenTheSamples) {
    // A quarter of the rate, 45 degrees off: every sample sits 3 dB under the crest.
    std::vector<std::int16_t> s;
    tone(s, 48000, 12000, -6, 1, std::numbers::pi / 4);
    int sample_peak = 0;
    for (std::int16_t v : s)
        sample_peak = std::max(sample_peak, std::abs(static_cast<int>(v)));
    EXPECT_NEAR(20 * std::log10(sample_peak / 32768.0), -9.0, 0.1);
    EXPECT_NEAR(qtx::tools::true_peak(s), -6.0, 0.3);

    // A low tone's true peak is its sample peak.
    std::vector<std::int16_t> low;
    tone(low, 48000, 100, -1, 1);
    EXPECT_NEAR(qtx::tools::true_peak(low), -1.0, 0.05);
    std::vector<std::int16_t> none(100, 0);
    EXPECT_EQ(qtx::tools::true_peak(none), -INFINITY);
}

TEST(Dropouts, FindsHolesLongAndDeepEnoughOnly) {
    struct Case {
        double gap_seconds, gap_dbfs; // the gap in a tone at -12 dBFS
        bool found;
    };
    for (Case c : {Case{0.10, -100, true}, Case{0.10, -40, true}, Case{0.04, -100, false},
                   Case{0.20, -25, false}}) {
        std::vector<std::int16_t> s;
        tone(s, 48000, 220, -12, 4);
        if (c.gap_dbfs < -90)
            silence(s, 48000, c.gap_seconds);
        else
            tone(s, 48000, 220, c.gap_dbfs, c.gap_seconds);
        tone(s, 48000, 220, -12, 4);
        const auto found = qtx::tools::find_dropouts(s, 48000);
        ASSERT_EQ(found.size(), c.found ? 1u : 0u) << c.gap_seconds << " s at " << c.gap_dbfs;
        if (c.found) {
            EXPECT_NEAR(found[0].start, 4.0, 0.011);
            EXPECT_NEAR(found[0].length, c.gap_seconds, 0.011);
            EXPECT_GT(found[0].depth_db, 18);
        }
    }
}

} // namespace
