// The committed songs as a listener hears them, through the player: each
// song's first pass and one loop at the level background music is heard at,
// with headroom, sounding from its first second, no holes but the breaks its
// score marks, a repeating part long enough not to wear that comes round
// sounding as it did the first time; and each module keeps the size the
// program was built for.
#include "stored_figures.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

struct SongGoal {
    const char *name;
    std::size_t size; // the module's bytes, fixed with the program's song table
};

constexpr SongGoal kSongGoals[] = {
    {"trakkk", 13109},   {"trance", 13109},  {"adthelib", 10805}, {"wvbombe", 7348},
    {"techno", 10805},   {"example", 11956}, {"reverb", 13109},   {"live2", 18869},
    {"illusion", 20021}, {"rainbow", 21173},
};

// Every song within 1 LU of the target keeps the ten within 2 LU of each
// other, so that switching songs does not jump in level.
constexpr double kTargetLufs = -19.5;
constexpr double kLufsTolerance = 1.0;
constexpr double kMaxTruePeak = -1.0;
constexpr double kMaxSamplePeak = -1.0;
constexpr double kMinFirstSecond = -40; // dBFS
constexpr double kMinLoopSeconds = 90;
// Nothing is reset at the loop: a volume or instrument left over from the end
// of the song would change the level against the first time through.
constexpr double kMaxSeamDb = 0.5, kMaxSeamSecondDb = 1.5;

class SongSound : public ::testing::TestWithParam<SongGoal> {};

TEST_P(SongSound, LevelHeadroomNoHolesAndALongLoopThatComesRoundUnchanged) {
    const SongGoal goal = GetParam();
    const auto module =
        test_files::read_bytes(fs::path(SONGS_DIR) / (goal.name + std::string(".hsc")));
    EXPECT_EQ(module.size(), goal.size) << "the program's song table holds " << goal.size;
    const auto f = stored_figures(goal.name);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->complete) << "the song does not come round to its loop in 15 minutes";
    EXPECT_GE(f->loop_seconds, kMinLoopSeconds)
        << "the repeating part lasts " << f->loop_seconds << " s";
    EXPECT_NEAR(f->lufs, kTargetLufs, kLufsTolerance) << f->lufs << " LUFS";
    EXPECT_LE(f->true_peak, kMaxTruePeak) << f->true_peak << " dBTP";
    EXPECT_LT(f->sample_peak, kMaxSamplePeak) << "a sample at " << f->sample_peak << " dBFS";
    EXPECT_GT(f->first_second, kMinFirstSecond) << "silent first second";

    EXPECT_LT(std::abs(f->seam_whole), kMaxSeamDb)
        << "the loop sounds " << f->seam_whole << " dB different";
    for (std::size_t s = 0; s < f->seam.size(); ++s)
        EXPECT_LT(std::abs(f->seam[s]), kMaxSeamSecondDb)
            << "second " << s << " after the loop: " << f->seam[s] << " dB against the first time";

    for (const qtx::songcheck::Hole &h : f->holes)
        ADD_FAILURE() << "a hole of " << h.dropout.length * 1000 << " ms, " << h.dropout.depth_db
                      << " dB down, at " << h.dropout.start << " s (position " << h.at.order
                      << ", row " << h.at.row
                      << "); mark it 'quiet' in the score if the break is meant";
}

INSTANTIATE_TEST_SUITE_P(Committed, SongSound, ::testing::ValuesIn(kSongGoals),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
