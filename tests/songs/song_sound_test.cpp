// The committed songs as a listener hears them, through the player: each
// song's first pass and one loop at the level background music is heard at,
// with headroom, no holes but the breaks its score marks, and a repeating
// part long enough not to wear; and each module keeps the size the program
// was built for.
#include "dropouts.h"
#include "loudness.h"
#include "module_layout.h"
#include "score_compiler.h"
#include "song_passes.h"
#include "song_renderer.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <string>
#include <vector>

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
constexpr double kMinLoopSeconds = 90;
constexpr int kRate = hsc::kProgramRate;

using test_files::read_bytes;
using test_files::read_file;

// Whether the rows sounding over these frames all lie in breaks the score
// marks (or the row after one, where the last notes release).
bool in_marked_break(const hsc::SongPasses &passes, const std::vector<std::uint8_t> &module,
                     const std::vector<qtx::tools::QuietRows> &quiet, double start, double length) {
    const auto first = static_cast<std::size_t>(start * kRate) / hsc::kPassBlock;
    const auto last = static_cast<std::size_t>((start + length) * kRate) / hsc::kPassBlock;
    for (std::size_t b = first; b <= last && b < passes.playing.size(); ++b) {
        const hsc::PlayingRow at = passes.playing[b];
        const std::size_t pattern = module[hsc::kOrderOffset + at.order];
        bool marked = false;
        for (const qtx::tools::QuietRows &q : quiet)
            marked = marked || (q.pattern == pattern && at.row >= q.first && at.row <= q.last + 1);
        if (!marked) return false;
    }
    return true;
}

// The holes in a render that no break of the score accounts for.
std::vector<qtx::tools::Dropout> unmarked_holes(const hsc::SongPasses &passes,
                                                const std::vector<std::uint8_t> &module,
                                                const std::vector<qtx::tools::QuietRows> &quiet) {
    std::vector<qtx::tools::Dropout> holes;
    for (const qtx::tools::Dropout &d : qtx::tools::find_dropouts(passes.samples, kRate))
        if (!in_marked_break(passes, module, quiet, d.start, d.length)) holes.push_back(d);
    return holes;
}

TEST(SongHoles, AHoleIsRefusedUnlessTheScoreMarksItsRows) {
    // A held tone that stops for a beat in its first pattern.
    const std::string score =
        "song t\nsize 3893\n"
        "instrument 0 tone\n"
        "  carrier   hold mult 1 level 0 attack 15 decay 0 sustain 0 release 15\n"
        "  modulator hold mult 1 level 40 attack 15 decay 0 sustain 0 release 15\n"
        "  fm\n"
        "pattern a\n  speed 2\n  %  ch0 A-3 .*31 off .*3 A-3 .*27\n"
        "pattern b\n  ch0 A-3 .*63\n"
        "order a b\n";
    for (const bool marked : {false, true}) {
        std::string text = score;
        text.replace(text.find('%'), 1, marked ? "quiet 32-35\n" : "");
        const qtx::tools::CompiledSong song = qtx::tools::compile_score(text);
        ASSERT_TRUE(song.ok());
        hsc::SongRenderer player(kRate);
        const hsc::SongPasses passes = hsc::render_passes(player, song.image.data(), 60);
        ASSERT_TRUE(passes.complete);
        const auto holes = unmarked_holes(passes, song.image, song.quiet);
        if (marked) {
            EXPECT_TRUE(holes.empty()) << holes.size() << " holes, the first at " << holes[0].start;
        } else {
            // Once in the first pass and once in the loop, a beat long, from row 32.
            ASSERT_EQ(holes.size(), 2u);
            EXPECT_NEAR(holes[0].start, 32 * 2 * 65536 / 1193182.0, 0.1);
            EXPECT_NEAR(holes[0].length, 4 * 2 * 65536 / 1193182.0, 0.05);
        }
    }
}

class SongSound : public ::testing::TestWithParam<SongGoal> {};

TEST_P(SongSound, LevelHeadroomNoHolesAndALongLoop) {
    const SongGoal goal = GetParam();
    const fs::path dir = SONGS_DIR;
    const std::vector<std::uint8_t> module = read_bytes(dir / (std::string(goal.name) + ".hsc"));
    EXPECT_EQ(module.size(), goal.size) << "the program's song table holds " << goal.size;
    ASSERT_GT(module.size(), hsc::kPatternOffset);
    const qtx::tools::CompiledSong score =
        qtx::tools::compile_score(read_file(dir / (std::string(goal.name) + ".score")));
    ASSERT_TRUE(score.ok());

    hsc::SongRenderer player(kRate);
    const hsc::SongPasses passes = hsc::render_passes(player, module.data(), 900);
    ASSERT_TRUE(passes.complete) << "the song does not come round to its loop in 15 minutes";
    const double loop = static_cast<double>(passes.first_end - passes.loop_start) / kRate;
    EXPECT_GE(loop, kMinLoopSeconds) << "the repeating part lasts " << loop << " s";

    const double lufs = qtx::tools::integrated_loudness(passes.samples, kRate);
    EXPECT_NEAR(lufs, kTargetLufs, kLufsTolerance) << lufs << " LUFS";
    const double peak = qtx::tools::true_peak(passes.samples);
    EXPECT_LE(peak, kMaxTruePeak) << peak << " dBTP";

    for (const qtx::tools::Dropout &d : unmarked_holes(passes, module, score.quiet)) {
        const hsc::PlayingRow at =
            passes.playing[std::min(passes.playing.size() - 1,
                                    static_cast<std::size_t>(d.start * kRate) / hsc::kPassBlock)];
        ADD_FAILURE() << "a hole of " << d.length * 1000 << " ms, " << d.depth_db << " dB down, at "
                      << d.start << " s (position " << at.order << ", row " << at.row
                      << "); mark it 'quiet' in the score if the break is meant";
    }
}

INSTANTIATE_TEST_SUITE_P(Committed, SongSound, ::testing::ValuesIn(kSongGoals),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
