// The song checks themselves, on small songs whose answer is known: clashes,
// clicks and bursts where notes start, what a solo render hears, the loop's
// copies and new bars, harmonic rhythm, the lead's rhythm, the techniques
// used, spectra, levels, the seam, the blocks' rise and fall, holes, and the
// figures kept in a file.
#include "channel_render.h"
#include "figures_file.h"
#include "harmony.h"
#include "module_figures.h"
#include "module_layout.h"
#include "render_figures.h"
#include "repetition.h"
#include "score_compiler.h"
#include "energy_bands.h"
#include "song_renderer.h"
#include "techniques.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace qtx::songcheck;

constexpr int kRate = hsc::kProgramRate;

// The records small songs play: a held sub bass on 1 and 3-6, a slow pad on
// 7, an e-piano on 8, and a crash (no fine tune, so a drum) on 9.
const char *const kRecords =
    "instrument 3 sub\n"
    "  carrier   hold mult 1 level 0 attack 15 decay 1 sustain 1 release 7\n"
    "  modulator hold mult 1 level 42 attack 15 decay 0 sustain 0 release 8\n"
    "  fm fine 3\n"
    "instrument 4 sub2 bytes 21 21 00 2A F1 F0 17 08 00 00 00 30\n"
    "instrument 1 sub3 bytes 21 21 00 2A F1 F0 17 08 00 00 00 30\n"
    "instrument 6 sub6 bytes 21 21 00 2A F1 F0 17 08 00 00 00 30\n"
    "instrument 5 sub5 bytes 21 21 00 2A F1 F0 17 08 00 00 00 30\n"
    "instrument 9 crash bytes 0A 0F 12 00 F4 F3 F4 FF 0E 00 00 00\n"
    "instrument 7 pad bytes 62 21 0A 04 41 31 15 15 05 01 00 30\n"
    "instrument 8 epiano bytes 01 01 00 14 F3 F5 F6 F6 02 00 00 30\n";

std::vector<std::uint8_t> compiled(const std::string &score) {
    const qtx::tools::CompiledSong song = qtx::tools::compile_score(score);
    EXPECT_TRUE(song.ok()) << score;
    return song.image;
}

// One pattern of these channel lines.
std::vector<std::uint8_t> small_song(const std::string &lines) {
    return compiled(std::string("song t\nsize 2741\n") + kRecords + "pattern a\n  speed 2\n" +
                    lines + "order a\n");
}

// Two patterns, a and b, in this order list.
std::vector<std::uint8_t> two_patterns(const std::string &a, const std::string &b,
                                       const std::string &order) {
    return compiled(std::string("song t\nsize 3893\n") + kRecords + "pattern a\n  speed 2\n" + a +
                    "pattern b\n  speed 2\n" + b + order);
}

std::vector<std::int16_t> solo_pass(const std::vector<std::uint8_t> &module, unsigned channel) {
    return render_frames(solo_channel(module, channel),
                         tick_frame(module_notes(module.data()).pass_ticks, kRate), kRate);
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
        {"  ch3 A-3 .*63\n  ch5 @crash A#3 .*62\n", 0},      // nor is a record without a fine tune
        // A change to slot 1 is no pattern break: the clash after it still counts.
        {"  ch3 A-3 .*63\n  ch4 .*4 @sub3 .*3 A#3 .*55\n", 1},
    };
    for (const Case &c : cases) {
        const std::vector<std::uint8_t> module = small_song(c.lines);
        EXPECT_EQ(count_clashes(module_notes(module.data())).clashes, c.clashes) << c.lines;
    }
}

TEST(SongChecks, ARestrikeClicksOrBurstsUnlessTheNoteBeforeHasFaded) {
    struct Case {
        const char *line;
        unsigned channel;
        std::size_t clicks, bursts;
    } cases[] = {
        {"  ch3 [A-1 .*7]*8\n", 3, 7, 7},       // a held bass struck over itself
        {"  ch3 [A-1 .*5 off .]*8\n", 3, 0, 0}, // keyed off a row before
        // A mellow e-piano struck while it rings sprays its top without a
        // large step; keyed off first, it has faded enough.
        {"  ch8 [A-4 .*7]*8\n", 8, 0, 7},
        {"  ch8 [A-4 .*5 off .]*8\n", 8, 0, 0},
        // A slow pad's attack leaves the burst bare even three rows after its
        // key-off, since it has not faded yet.
        {"  ch7 [A-3 .*3 off .*3]*8\n", 7, 0, 7},
    };
    for (const Case &c : cases) {
        const std::vector<std::uint8_t> module = small_song(c.line);
        const ModuleNotes notes = module_notes(module.data());
        const std::vector<std::int16_t> solo = solo_pass(module, c.channel);
        const KeyOnClicks clicks = count_key_on_clicks(notes, c.channel, solo, kRate);
        const RestrikeBursts bursts = count_restrike_bursts(notes, c.channel, solo, kRate);
        EXPECT_EQ(clicks.clicks, c.clicks) << c.line;
        // Every note but the first is struck over the one before.
        EXPECT_EQ(bursts.restrikes, 7u) << c.line;
        EXPECT_EQ(bursts.bursts, c.bursts) << c.line;
    }
}

TEST(SongChecks, ASoloRenderHearsOneChannelOnly) {
    // A slide on a channel left out keys it on again, so it goes too.
    const std::vector<std::uint8_t> module = small_song("  ch3 A-1 .:21*63\n  ch4 .*32 A-2 .*31\n");
    const std::vector<std::int16_t> solo =
        render_frames(solo_channel(module, 4), std::size_t{kRate} * 2, kRate);
    // Row 32 at two ticks a row begins 3.5 s in: the first two seconds are silent.
    for (const std::int16_t s : solo)
        ASSERT_EQ(s, 0);
}

TEST(SongChecks, TheLoopsCopiesAndNewBarsAreCountedCellForCell) {
    // Pattern a plays one bar four times (the first also sets the speed); b
    // three different bars, the third cut short by a break.
    const std::string a = "  ch3 [A-3 .*15]*4\n";
    const std::string b = "  ch3 C-4 .*15 D-4 .*15 E-4 .*7 .:01 .*7 F-4 .*15\n";
    struct Case {
        const char *order;
        std::size_t blocks, copies, played, distinct, written;
    } cases[] = {
        {"order a b a b\n", 4, 2, 14, 5, 5},      // the whole song loops
        {"order a b a\nloop 1\n", 2, 0, 7, 5, 5}, // the intro's block is not in the loop
        {"order a b b\nloop 1\n", 2, 1, 6, 3, 5}, // nor are its bars
    };
    for (const Case &c : cases) {
        const std::vector<std::uint8_t> module = two_patterns(a, b, c.order);
        const Repetition r = literal_repetition(module.data());
        EXPECT_EQ(r.blocks, c.blocks) << c.order;
        EXPECT_EQ(r.copies, c.copies) << c.order;
        const LoopBars bars = loop_bars(module.data());
        EXPECT_EQ(bars.played, c.played) << c.order;
        EXPECT_EQ(bars.distinct, c.distinct) << c.order;
        EXPECT_EQ(bars.written, c.written) << c.order;
    }
}

TEST(SongChecks, TheHarmonyMovesWhereANewChordComesNotWhereAVoiceDoes) {
    struct Case {
        const char *lines;
        double per_bar;
    } cases[] = {
        // A minor, F major, C major, G major: one chord a bar.
        {"  ch4-6 A-3,C-4,E-4 .*15 A-3,C-4,F-4 .*15 G-3,C-4,E-4 .*15 G-3,B-3,D-4 .*15\n", 0.75},
        // Two a bar.
        {"  ch4-6 [A-3,C-4,E-4 .*7 A-3,C-4,F-4 .*7]*4\n", 1.75},
        // One chord held two bars.
        {"  ch4-6 A-3,C-4,E-4 .*31 A-3,C-4,F-4 .*31\n", 0.25},
        // A voice let go and struck again is no new chord.
        {"  ch4-5 A-3,C-4 .*63\n  ch6 E-4 .*15 off .*15 E-4 .*31\n", 0},
    };
    for (const Case &c : cases) {
        const std::vector<std::uint8_t> module = small_song(c.lines);
        EXPECT_NEAR(chord_changes_per_bar(module_notes(module.data())), c.per_bar, 1e-9) << c.lines;
    }
}

TEST(SongChecks, LeadRhythmsCompareWhereInTheBarTheLeadStrikes) {
    const auto lead = [](const char *line) {
        return lead_rhythm(module_notes(small_song(std::string("  ch7 ") + line + "\n").data()));
    };
    const OnsetPattern on_beats = lead("[A-4 .*3 C-5 .*3 E-5 .*3 D-5 .*3]*4");
    const OnsetPattern same_rhythm = lead("[E-5 .*3 D-5 .*3 C-5 .*3 A-4 .*3]*4");
    const OnsetPattern off_beats = lead("[.*2 A-4 . .*2 C-5 . .*2 E-5 . .*2 D-5 .]*4");
    EXPECT_NEAR(onset_likeness(on_beats, same_rhythm), 1, 1e-9);
    EXPECT_NEAR(onset_likeness(on_beats, off_beats), 0, 1e-9);
    // Other channels are not the lead.
    const OnsetPattern none = lead_rhythm(module_notes(small_song("  ch6 A-4 .*63\n").data()));
    EXPECT_EQ(none, OnsetPattern{});
}

TEST(SongChecks, TheTechniquesAreNamedWhereTheModuleUsesThem) {
    struct Case {
        const char *lines, *technique;
    } cases[] = {
        {"  ch7 [A-4 .*3]*16\n", "wave lead"}, // the pad's record has both
        {"  ch7 [A-4 .*3]*16\n", "vibrato lead"},
        {"  ch7 [A-4 .:13 .:13 off]*16\n", "lead slides"},
        {"  ch3 [A-2:61 . A-2:63 . A-2:65 . A-2:67 .]*8\n", "feedback sweep"},
        {"  ch4 A-3 .:C1 .:C2 .:C3 .:C4 .:C5 .*58\n", "swells"},
        {"  ch3 A-2 .*31 .:01 .*31\n", "short phrases"},
        {"  ch0 .*32 .:F4 .*31\n", "tempo change"},
    };
    for (const Case &c : cases) {
        const std::vector<std::uint8_t> module =
            two_patterns(c.lines, "  ch3 C-3 .*63\n", "order a b\n");
        const std::vector<std::string> found =
            techniques(module.data(), module_notes(module.data()));
        EXPECT_NE(std::find(found.begin(), found.end(), c.technique), found.end()) << c.lines;
    }
    // A plain song uses none.
    const std::vector<std::uint8_t> plain =
        small_song("  ch3 A-2 .*63\n  ch7 @sub6 [A-4 .*3]*15 .*3\n");
    EXPECT_TRUE(techniques(plain.data(), module_notes(plain.data())).empty());
}

TEST(SongChecks, TheSpectrumPlacesASineAndTheLevelsHearIt) {
    std::vector<std::int16_t> tone(kRate);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] =
            static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * 1000 * i / kRate));
    const EnergyBands s(tone, kRate);
    EXPECT_GT(s.share(900, 1100), 0.99);
    EXPECT_NEAR(s.centroid(), 1000, 30);
    // 8000 of 32768, RMS: 3 dB under that peak.
    EXPECT_NEAR(loudest_db(tone, kRate), 20 * std::log10(8000 / 32768.0) - 3.01, 0.05);

    std::vector<std::int16_t> quiet_then_loud(tone);
    for (std::size_t i = 0; i < tone.size() / 2; ++i)
        quiet_then_loud[i] /= 100;
    EXPECT_NEAR(seam_db(quiet_then_loud, tone.size() / 2, kRate), 40, 0.5);
    EXPECT_NEAR(seam_db(tone, tone.size() / 2, kRate), 0, 0.5);
    EXPECT_NEAR(loudest_db(quiet_then_loud, kRate), loudest_db(tone, kRate), 0.05);
}

// A held tone through two patterns, the second 12 dB down, the whole song
// looping; and the same with the loop target's level left to the end.
TEST(SongChecks, TheBlocksRiseAndFallAndTheSeamHearsALevelLeftOver) {
    const std::string loud = "  ch3 A-2:C0 .*61 off .\n";
    const std::string quiet = "  ch3 A-2:C4 .*61 off .\n";
    const std::string unset = "  ch3 A-2 .*61 off .\n";
    for (const bool sets_level : {true, false}) {
        const std::vector<std::uint8_t> module =
            two_patterns(sets_level ? loud : unset, quiet, "order a b\n");
        const RenderFigures f = render_figures(module, module_notes(module.data()), {}, kRate, 60);
        ASSERT_TRUE(f.complete);
        ASSERT_EQ(f.blocks.size(), 2u);
        ASSERT_EQ(f.seam.size(), kSeamSeconds);
        // The loop is found to the row.
        EXPECT_NEAR(f.loop_seconds, 2 * 64 * 2 / kTicksPerSecond, 2 / kTicksPerSecond);
        if (sets_level) {
            EXPECT_NEAR(f.block_range(), 12, 0.5);
            EXPECT_NEAR(f.seam_whole, 0, 0.05);
        } else {
            // The second time through, pattern a keeps b's level.
            EXPECT_NEAR(f.seam_whole, -12, 0.5);
            EXPECT_NEAR(f.seam[2], -12, 0.5);
        }
    }
}

TEST(SongChecks, AHoleIsRefusedUnlessTheScoreMarksItsRows) {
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
        const auto holes = unmarked_holes(passes, song.image.data(), song.quiet, kRate);
        if (marked) {
            EXPECT_TRUE(holes.empty())
                << holes.size() << " holes, the first at " << holes[0].dropout.start;
        } else {
            // Once in the first pass and once in the loop, a beat long, from row 32.
            ASSERT_EQ(holes.size(), 2u);
            EXPECT_NEAR(holes[0].dropout.start, 32 * 2 * 65536 / 1193182.0, 0.1);
            EXPECT_NEAR(holes[0].dropout.length, 4 * 2 * 65536 / 1193182.0, 0.05);
            EXPECT_EQ(holes[0].at.order, 0u);
            EXPECT_EQ(holes[0].at.row, 32u);
        }
    }
}

TEST(SongChecks, TheFiguresFileGivesBackWhatWasWritten) {
    RenderFigures f;
    f.complete = true;
    f.loop_seconds = 94.9;
    f.lufs = -19.53;
    f.true_peak = -1.25;
    f.sample_peak = -1.5;
    f.first_second = -30;
    f.seam_jump = 3.5;
    f.seam_whole = 0.01;
    f.seam = {0.1, -0.2};
    f.blocks = {-25, -19.25, -18};
    f.holes = {{{1.5, 0.25, 30}, {3, 17}}};
    f.snare_above_10k = 0.25;
    f.snare_body = 0.6;
    f.hat_centroid = 8640;
    f.kick_under_250 = 0.98;
    f.kick_body = 0.2;
    f.kick_peak = -20.5;
    f.bass_peak = -21;
    f.clicks[4] = {3, 40};
    f.bursts[8] = {1, 12, {}};
    std::stringstream file;
    write_figures(file, 0xfedcba9876543210ull, f);
    const auto back = read_figures(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->hash, 0xfedcba9876543210ull);
    std::stringstream again;
    write_figures(again, back->hash, back->figures);
    EXPECT_EQ(again.str(), file.str());

    // A file cut short is refused.
    std::stringstream cut(file.str().substr(0, file.str().size() / 2));
    EXPECT_FALSE(read_figures(cut));
}

} // namespace
