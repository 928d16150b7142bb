// The committed songs as a tracker composer hears them: voices that do not
// rub a semitone apart, notes that start without a click, drums that sound
// like drums, a loop that comes round without a jump in level and brings more
// new than it brings back, and ten songs that do not sound like one another.
// The checks themselves are tried first on small songs whose answer is known.
#include "channel_render.h"
#include "module_layout.h"
#include "repetition.h"
#include "score_compiler.h"
#include "song_figures.h"
#include "song_renderer.h"
#include "energy_bands.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <span>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace qtx::songcheck;

constexpr int kRate = hsc::kProgramRate;

constexpr const char *kSongs[] = {"trakkk",  "trance", "adthelib", "wvbombe",  "techno",
                                  "example", "reverb", "live2",    "illusion", "rainbow"};

constexpr double kMaxClashesPerHundred = 2;
constexpr double kMaxClickPercent = 10;
constexpr double kMaxSnareAbove10k = 0.35;
constexpr double kMinSnareBody = 1.0 / 3;
constexpr double kMinHatCentroid = 7000, kMaxHatCentroid = 10000;
constexpr double kMinKickBody = 0.10, kMinKickUnder250 = 0.5;
constexpr double kMaxSeamDb = 20;
constexpr double kMaxPitchLikeness = 0.95;
constexpr double kSameTempoBpm = 1;
// A listener takes two tempi within about 5 % of each other for one.
constexpr double kHeardTempoRatio = 1.05;
// Below this two bars share too few of their onsets to be heard as one groove:
// a half-time groove measures about 0.8 against a four-on-the-floor.
constexpr double kMaxOnsetLikeness = 0.8;
// At least every other 4-bar block of a loop is new to it. The song with the
// fewest patterns (5, with a loop of 90 s or more: 9 blocks) can do 4 of 9.
constexpr double kMaxLiteralCopyPercent = 50;

// The songs on the electronic kit, which only tempo and groove can tell apart.
constexpr const char *kElectronicKit[] = {"trakkk", "trance", "wvbombe", "techno"};

// Two melodic channels and a drum channel over one pattern, with a record
// that holds (a sub bass) everywhere.
std::vector<std::uint8_t> small_song(const std::string &lines) {
    const std::string score =
        "song t\nsize 2741\n"
        "instrument 3 sub\n"
        "  carrier   hold mult 1 level 0 attack 15 decay 1 sustain 1 release 7\n"
        "  modulator hold mult 1 level 42 attack 15 decay 0 sustain 0 release 8\n"
        "  fm fine 3\n"
        "instrument 4 sub2 bytes 21 21 00 2A F1 F0 17 08 00 00 00 30\n"
        "instrument 1 sub3 bytes 21 21 00 2A F1 F0 17 08 00 00 00 30\n"
        "instrument 5 crash bytes 0A 0F 12 00 F4 F3 F4 FF 0E 00 00 00\n"
        "pattern a\n  speed 2\n" +
        lines + "order a\n";
    const qtx::tools::CompiledSong song = qtx::tools::compile_score(score);
    EXPECT_TRUE(song.ok()) << score;
    return song.image;
}

TEST(SongChecks, ClashesAreSemitonesApartSoundingTogether) {
    struct Case {
        const char *lines;
        std::size_t clashes;
    } cases[] = {
        {"  ch3 A-3 .*63\n  ch4 A#3 .*63\n", 1},             // a minor second struck together
        {"  ch3 A-3 .*63\n  ch4 .*8 A#4 .*55\n", 1},         // a minor ninth over a held note
        {"  ch3 A-3 .*63\n  ch4 .*8 E-4 .*55\n", 0},         // a fifth
        {"  ch3 A-3 .*63\n  ch4 .*8 B-3 .*55\n", 0},         // a whole tone
        {"  ch3 A-3 .*6 off .*56\n  ch4 .*8 A#3 .*55\n", 0}, // the first is keyed off
        {"  ch3 A-3 .*63\n  ch1 A#3 .*63\n", 0},             // the drums are not voices
        {"  ch3 A-3 .*63\n  ch5 A#3 .*63\n", 0},             // nor is a record without a fine tune
        // A change to slot 1 is no pattern break: the clash after it still counts.
        {"  ch3 A-3 .*63\n  ch4 .*4 @sub3 .*3 A#3 .*55\n", 1},
    };
    for (const Case &c : cases) {
        const std::vector<std::uint8_t> module = small_song(c.lines);
        EXPECT_EQ(count_clashes(module_notes(module.data())).clashes, c.clashes) << c.lines;
    }
}

TEST(SongChecks, ARetriggerClicksUnlessTheHeldNoteIsKeyedOffFirst) {
    const std::vector<std::uint8_t> direct = small_song("  ch3 [A-1 .*7]*8\n");
    const std::vector<std::uint8_t> keyed_off = small_song("  ch3 [A-1 .*5 off .]*8\n");
    for (const auto *module : {&direct, &keyed_off}) {
        const ModuleNotes notes = module_notes(module->data());
        const std::vector<std::int16_t> solo =
            render_frames(solo_channel(*module, 3), tick_frame(notes.pass_ticks, kRate), kRate);
        const KeyOnClicks clicks = count_key_on_clicks(notes, 3, solo, kRate);
        EXPECT_EQ(clicks.key_ons, 8u);
        // The first note starts from silence; every later one over a held one.
        EXPECT_EQ(clicks.clicks, module == &direct ? 7u : 0u);
    }
}

TEST(SongChecks, ASoloRenderHearsOneChannelOnly) {
    // A slide on a channel left out keys it on again, so it goes too.
    const std::vector<std::uint8_t> module = small_song("  ch3 A-1 .:21*63\n  ch4 .*32 A-2 .*31\n");
    const std::vector<std::int16_t> solo = render_frames(solo_channel(module, 4), kRate * 2, kRate);
    // Row 32 at two ticks a row begins 3.5 s in: the first two seconds are silent.
    for (const std::int16_t s : solo)
        ASSERT_EQ(s, 0);
}

TEST(SongChecks, ALoopBlockIsACopyWhenItBringsBackAnEarlierOneOfTheLoop) {
    struct Case {
        const char *order;
        std::size_t blocks, copies;
    } cases[] = {
        {"order a b a b\n", 4, 2},       // the whole song loops
        {"order a b a\nloop 1\n", 2, 0}, // the intro's block is not in the loop
        {"order a b b\nloop 1\n", 2, 1},
    };
    for (const Case &c : cases) {
        const std::string score =
            std::string("song t\nsize 3893\n"
                        "instrument 3 sub bytes 21 21 00 2A F1 F0 17 08 00 00 00 30\n"
                        "pattern a\n  speed 2\n  ch3 A-3 .*63\n"
                        "pattern b\n  speed 2\n  ch3 C-4 .*63\n") +
            c.order;
        const qtx::tools::CompiledSong song = qtx::tools::compile_score(score);
        ASSERT_TRUE(song.ok()) << score;
        const Repetition r = literal_repetition(song.image.data());
        EXPECT_EQ(r.blocks, c.blocks) << c.order;
        EXPECT_EQ(r.copies, c.copies) << c.order;
    }
}

TEST(SongChecks, TheSpectrumPlacesASineAndTheSeamHearsAJump) {
    std::vector<std::int16_t> tone(kRate);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] =
            static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * 1000 * i / kRate));
    const EnergyBands s(tone, kRate);
    EXPECT_GT(s.share(900, 1100), 0.99);
    EXPECT_NEAR(s.centroid(), 1000, 30);

    std::vector<std::int16_t> quiet_then_loud(tone);
    for (std::size_t i = 0; i < tone.size() / 2; ++i)
        quiet_then_loud[i] /= 100;
    EXPECT_NEAR(seam_db(quiet_then_loud, tone.size() / 2, kRate), 40, 0.5);
    EXPECT_NEAR(seam_db(tone, tone.size() / 2, kRate), 0, 0.5);
}

std::vector<std::uint8_t> committed(const std::string &name) {
    return test_files::read_bytes(fs::path(SONGS_DIR) / (name + ".hsc"));
}

// The notes of each committed song named, in that order; none where one
// cannot be read.
std::vector<ModuleNotes> committed_notes(std::span<const char *const> names) {
    std::vector<ModuleNotes> notes;
    for (const char *name : names) {
        const std::vector<std::uint8_t> module = committed(name);
        EXPECT_GT(module.size(), hsc::kPatternOffset) << name;
        if (module.size() <= hsc::kPatternOffset) return {};
        notes.push_back(module_notes(module.data()));
    }
    return notes;
}

class SongCraft : public ::testing::TestWithParam<const char *> {};

TEST_P(SongCraft, NoClashesNoClicksDrumsAsDrumsAndASmoothSeam) {
    const std::vector<std::uint8_t> module = committed(GetParam());
    ASSERT_GT(module.size(), hsc::kPatternOffset);
    const SongFigures f = song_figures(module, kRate);

    EXPECT_LE(f.clashes.per_hundred(), kMaxClashesPerHundred)
        << f.clashes.clashes << " minor seconds or ninths in " << f.clashes.note_starts
        << " note starts";
    for (unsigned c = kFirstMelodicChannel; c < f.clicks.size(); ++c)
        EXPECT_LE(f.clicks[c].percent(), kMaxClickPercent)
            << "channel " << c << " clicks on " << f.clicks[c].clicks << " of "
            << f.clicks[c].key_ons << " key-ons; key it off a row before the next note";

    EXPECT_LE(f.snare_above_10k, kMaxSnareAbove10k) << "the snare is a noise burst";
    EXPECT_GE(f.snare_body, kMinSnareBody) << "the snare has no body in 150 Hz-4 kHz";
    EXPECT_GE(f.hat_centroid, kMinHatCentroid);
    EXPECT_LE(f.hat_centroid, kMaxHatCentroid);
    EXPECT_GE(f.kick_body, kMinKickBody)
        << "the kick has nothing a small speaker plays (80-250 Hz)";
    EXPECT_GE(f.kick_under_250, kMinKickUnder250) << "the kick lies mostly above 250 Hz";
    EXPECT_LE(f.seam_db, kMaxSeamDb) << "the loop restarts that much louder than the pass ends";
    EXPECT_LE(f.repetition.percent(), kMaxLiteralCopyPercent)
        << f.repetition.copies << " of the loop's " << f.repetition.blocks
        << " 4-bar blocks bring back one heard before";
}

INSTANTIATE_TEST_SUITE_P(Committed, SongCraft, ::testing::ValuesIn(kSongs),
                         [](const auto &info) { return std::string(info.param); });

TEST(SongLikeness, NoTwoSongsShareTheirTempoAndTheirPitchClasses) {
    const std::vector<ModuleNotes> notes = committed_notes(kSongs);
    ASSERT_EQ(notes.size(), std::size(kSongs));
    for (std::size_t i = 0; i < notes.size(); ++i)
        for (std::size_t j = i + 1; j < notes.size(); ++j) {
            const double a = tempo_bpm(notes[i]), b = tempo_bpm(notes[j]);
            const double pitch = pitch_likeness(pitch_classes(notes[i]), pitch_classes(notes[j]));
            EXPECT_FALSE(std::abs(a - b) < kSameTempoBpm && pitch > kMaxPitchLikeness)
                << kSongs[i] << " and " << kSongs[j] << " both at " << a << " BPM, pitch classes "
                << pitch << " alike";
        }
}

TEST(SongLikeness, TheSongsOnOneKitDifferInTempoOrGroove) {
    const std::vector<ModuleNotes> notes = committed_notes(kElectronicKit);
    ASSERT_EQ(notes.size(), std::size(kElectronicKit));
    for (std::size_t i = 0; i < notes.size(); ++i)
        for (std::size_t j = i + 1; j < notes.size(); ++j) {
            const double a = tempo_bpm(notes[i]), b = tempo_bpm(notes[j]);
            const double onsets = onset_likeness(onset_pattern(notes[i]), onset_pattern(notes[j]));
            EXPECT_TRUE(std::max(a, b) / std::min(a, b) >= kHeardTempoRatio ||
                        onsets <= kMaxOnsetLikeness)
                << kElectronicKit[i] << " at " << a << " BPM and " << kElectronicKit[j] << " at "
                << b << " BPM, onsets " << onsets << " alike";
        }
}

} // namespace
