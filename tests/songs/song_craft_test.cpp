// The committed songs as a tracker composer hears them: voices that do not
// rub a semitone apart, notes that start without a click or a burst, drums
// that sound like drums and a kick that stands up to the bass, a song that
// rises and falls, and a loop that brings more new bars than it brings back.
#include "module_figures.h"
#include "module_layout.h"
#include "stored_figures.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace qtx::songcheck;

constexpr const char *kSongs[] = {"trakkk",  "trance", "adthelib", "wvbombe",  "techno",
                                  "example", "reverb", "live2",    "illusion", "rainbow"};

constexpr double kMaxClashesPerHundred = 2;
constexpr double kMaxClickPercent = 10;
constexpr double kMaxBurstPercent = 10;
constexpr double kMaxSnareAbove10k = 0.35;
constexpr double kMinSnareBody = 1.0 / 3;
constexpr double kMinHatCentroid = 7000, kMaxHatCentroid = 10000;
constexpr double kMinKickBody = 0.10, kMinKickUnder250 = 0.5;
constexpr double kMaxKickAgainstBassDb = 3;
constexpr double kMaxSeamJumpDb = 20;
// From the quietest 4-bar block to the loudest: an intro, a build, a release.
constexpr double kMinBlockRangeDb = 4;
// At least every other 4-bar block of a loop is new to it.
constexpr double kMaxLiteralCopyPercent = 50;
// Three bars of four in the loop are unlike the others; a song whose pattern
// count cannot give that in 90 s brings nearly all the bars it has.
constexpr double kMinDistinctBarShare = 0.75;
constexpr double kMinWrittenBarShare = 0.9;
constexpr const char *kFewPatterns[] = {"wvbombe", "techno"};

class SongCraft : public ::testing::TestWithParam<const char *> {};

TEST_P(SongCraft, NoClashesCleanStartsDrumsAsDrumsARiseAndANewLoop) {
    const std::string name = GetParam();
    const auto module = test_files::read_bytes(fs::path(SONGS_DIR) / (name + ".hsc"));
    ASSERT_GT(module.size(), hsc::kPatternOffset);
    const ModuleFigures m = module_figures(module.data(), module_notes(module.data()));
    EXPECT_LE(m.clashes.per_hundred(), kMaxClashesPerHundred)
        << m.clashes.clashes << " minor seconds or ninths in " << m.clashes.note_starts
        << " note starts";
    EXPECT_LE(m.repetition.percent(), kMaxLiteralCopyPercent)
        << m.repetition.copies << " of the loop's " << m.repetition.blocks
        << " 4-bar blocks bring back one heard before";
    if (std::find(std::begin(kFewPatterns), std::end(kFewPatterns), name) != std::end(kFewPatterns))
        EXPECT_GE(m.bars.written_share(), kMinWrittenBarShare)
            << "the loop brings " << m.bars.distinct << " of the song's " << m.bars.written
            << " bars";
    else
        EXPECT_GE(m.bars.distinct_share(), kMinDistinctBarShare)
            << m.bars.distinct << " different bars in the loop's " << m.bars.played;

    const auto f = stored_figures(name);
    ASSERT_TRUE(f);
    for (unsigned c = kFirstMelodicChannel; c < f->clicks.size(); ++c) {
        EXPECT_LE(f->clicks[c].percent(), kMaxClickPercent)
            << "channel " << c << " clicks on " << f->clicks[c].clicks << " of "
            << f->clicks[c].key_ons << " key-ons; key it off a row before the next note";
        EXPECT_LE(f->bursts[c].percent(), kMaxBurstPercent)
            << "channel " << c << " bursts on " << f->bursts[c].bursts << " of "
            << f->bursts[c].restrikes << " notes struck over a sounding one";
    }
    EXPECT_LE(f->snare_above_10k, kMaxSnareAbove10k) << "the snare is a noise burst";
    EXPECT_GE(f->snare_body, kMinSnareBody) << "the snare has no body in 150 Hz-4 kHz";
    EXPECT_GE(f->hat_centroid, kMinHatCentroid);
    EXPECT_LE(f->hat_centroid, kMaxHatCentroid);
    EXPECT_GE(f->kick_body, kMinKickBody)
        << "the kick has nothing a small speaker plays (80-250 Hz)";
    EXPECT_GE(f->kick_under_250, kMinKickUnder250) << "the kick lies mostly above 250 Hz";
    EXPECT_LE(std::abs(f->kick_peak - f->bass_peak), kMaxKickAgainstBassDb)
        << "the kick peaks at " << f->kick_peak << " dBFS, the bass at " << f->bass_peak;
    EXPECT_LE(f->seam_jump, kMaxSeamJumpDb)
        << "the loop restarts that much louder than the pass ends";
    EXPECT_GE(f->block_range(), kMinBlockRangeDb)
        << "the loudest 4-bar block is only " << f->block_range() << " LU over the quietest";
}

INSTANTIATE_TEST_SUITE_P(Committed, SongCraft, ::testing::ValuesIn(kSongs),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
