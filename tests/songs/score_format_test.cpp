// What each part of a score becomes in the module.
#include "module_layout.h"
#include "score_compiler.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string header(const std::string &size = "2741") {
    return "song t\nsize " + size +
           "\n"
           "instrument 0 kick\n"
           "  carrier   mult 0.5 level 0 attack 15 decay 6 sustain 15 release 8\n"
           "  modulator mult 1   level 4 attack 15 decay 9 sustain 15 release 15\n"
           "  feedback 5 fm\n";
}

// Reports each diagnostic as a failure but does not stop the test. Callers check ok() before they
// read cells, because a refused score has an empty image.
qtx::tools::CompiledSong compile(const std::string &text) {
    qtx::tools::CompiledSong song = qtx::tools::compile_score(text);
    for (const auto &e : song.errors)
        ADD_FAILURE() << e.line << ":" << e.column << ": " << e.message;
    return song;
}

// The two stored bytes of a cell. The second is not always an effect: with 0x80 in `note` it holds
// the number of the instrument to change to. EXPECT_EQ needs the comparison.
struct CellBytes {
    std::uint8_t note, effect;
    bool operator==(const CellBytes &) const = default;
};

CellBytes cell(const qtx::tools::CompiledSong &s, std::size_t pattern, std::size_t row,
               std::size_t channel) {
    // Pattern, row and channel count from 0. The reads below use at(), so a place outside the
    // image throws instead of returning stray memory.
    const std::size_t at = hsc::cell_offset(pattern, row, channel);
    return {s.image.at(at), s.image.at(at + 1)};
}

// The 12 bytes of one instrument slot as stored. Unlike cell(), this does not check the range, so
// the image must be a compiled one.
std::vector<std::uint8_t> record(const qtx::tools::CompiledSong &s, std::size_t slot) {
    const auto first = s.image.begin() + static_cast<long>(hsc::instrument_offset(slot));
    return {first, first + hsc::kInstrumentBytes};
}

TEST(ScoreFormat, NamedParametersGiveTheStoredInstrumentBytes) {
    auto song =
        compile(header() + "instrument 1 pad\n"
                           "  carrier   vib hold mult 2 level 10 attack 4 decay 1 sustain 1 "
                           "release 5 wave 1\n"
                           "  modulator hold mult 1 level 4 attack 3 decay 0 sustain 1 release 5\n"
                           "  feedback 2 additive fine 3\n"
                           "instrument 2 quiet\n"
                           "  carrier   am ksr mult 15 level 63 ksl 1 attack 15 decay 15 sustain 0 "
                           "release 0 wave 3\n"
                           "  modulator mult 12 level 0 ksl 3 attack 1 decay 2 sustain 3 release 4 "
                           "wave 2\n"
                           "  fm feedback 7\n"
                           "instrument 100 raw bytes 0F 0F 00 00 F6 F6 F6 FF 0E 00 00 00\n"
                           "pattern p\n  ch0 @raw .*63\norder p\n");
    ASSERT_TRUE(song.ok());
    // Carrier and modulator bytes alternate: flags with multiplier, KSL with level, attack/decay,
    // sustain/release. Then come feedback/connection, the two waveforms and the fine tune. Here
    // multiplier 0.5 is stored as 0, attack 15 with decay 6 gives 0xF6, and feedback 5 with fm
    // gives 5 * 2 + 0 = 0x0A.
    EXPECT_EQ(record(song, 0), (std::vector<std::uint8_t>{0x00, 0x01, 0x00, 0x04, 0xF6, 0xF9, 0xF8,
                                                          0xFF, 0x0A, 0x00, 0x00, 0x00}));
    // Vibrato 0x40, hold 0x20 and multiplier 2 add up to 0x62. Feedback 2 with additive is 2 * 2 +
    // 1 = 5, and fine 3 goes into the high half of the last byte, 0x30.
    EXPECT_EQ(record(song, 1), (std::vector<std::uint8_t>{0x62, 0x21, 0x0A, 0x04, 0x41, 0x30, 0x15,
                                                          0x15, 0x05, 0x01, 0x00, 0x30}));
    // KSL 1 reaches the chip as 0x40 only when stored as 0xC0 (the loader flips
    // bit 7 when bit 6 is set); KSL 3 is stored as 0x40.
    EXPECT_EQ(record(song, 2), (std::vector<std::uint8_t>{0x9F, 0x0C, 0xFF, 0x40, 0xFF, 0x12, 0x00,
                                                          0x34, 0x0E, 0x03, 0x02, 0x00}));
    EXPECT_EQ(record(song, 100), (std::vector<std::uint8_t>{0x0F, 0x0F, 0x00, 0x00, 0xF6, 0xF6,
                                                            0xF6, 0xFF, 0x0E, 0x00, 0x00, 0x00}));
    // `@raw` takes the whole cell: 0x80 marks the change and the second byte is the slot number,
    // not the instrument's position in the score.
    EXPECT_EQ(cell(song, 0, 0, 0), (CellBytes{0x80, 100}));
    // Slots the score does not describe are filled with zeros, both in the gap between 2 and 100
    // and at the last slot.
    for (std::size_t slot : {3, 99, 127})
        EXPECT_EQ(record(song, slot), std::vector<std::uint8_t>(12, 0));
}

TEST(ScoreFormat, CellsNotesEffectsAndKeyOff) {
    auto song = compile(header() + "pattern p\n  ch3 C#0 C-8 A-4 F#2:C4 .:A1 off . . .*56\n"
                                   "order p\n");
    ASSERT_TRUE(song.ok());
    // A note is stored as 12 * octave + semitone, so A-4 is 48 + 9 = 57 and F#2 is 24 + 6 = 30.
    // C-0 would be 0, the value of an empty cell, so C#0 is the lowest note. `off` is 0x7F, and an
    // effect may stand in a cell without a note.
    const CellBytes expected[] = {{1, 0},    {96, 0},   {57, 0}, {30, 0xC4},
                                  {0, 0xA1}, {0x7F, 0}, {0, 0}};
    for (std::size_t r = 0; r < std::size(expected); ++r)
        EXPECT_EQ(cell(song, 0, r, 3), expected[r]) << "row " << r;
    EXPECT_EQ(cell(song, 0, 63, 3), (CellBytes{0, 0}));
    EXPECT_EQ(cell(song, 0, 0, 0), (CellBytes{0, 0})) << "unwritten channels stay empty";
}

TEST(ScoreFormat, PhrasesGroupsGridsAndChordsExpandRowByRow) {
    auto song = compile(header() + "phrase riff A-2 . C-3 .\n"
                                   "phrase two  riff riff+12\n"
                                   "phrase beat x=A-2 s=D-3:C2 \"x.s.\"*4\n"
                                   "pattern p\n"
                                   "  ch0 beat*4\n"
                                   "  ch1 two-2*2 [E-4 off]*24\n"
                                   "  ch4-6 A-3,C-4,E-4 off .*14 | [G-3,B-3,D-4 .*15]+2*3\n"
                                   "order p\n");
    ASSERT_TRUE(song.ok());
    // One `beat` is the four-row grid played four times, 16 rows, and `beat*4` fills the pattern.
    // Rows 60 and 62 show that the last repeat still carries both the note and its effect.
    EXPECT_EQ(cell(song, 0, 0, 0), (CellBytes{33, 0}));
    EXPECT_EQ(cell(song, 0, 2, 0), (CellBytes{38, 0xC2}));
    EXPECT_EQ(cell(song, 0, 60, 0), (CellBytes{33, 0}));
    EXPECT_EQ(cell(song, 0, 62, 0), (CellBytes{38, 0xC2}));
    // In `two-2*2` the transposition comes first, then the repeat. `two` is 33 . 36 . followed by
    // the same an octave up, 45 . 48 . and each note drops by 2; the eight rows then play twice.
    // Empty rows stay 0 and are not transposed.
    const std::uint8_t riff[] = {31, 0, 34, 0, 43, 0, 46, 0};
    for (std::size_t r = 0; r < 16; ++r)
        EXPECT_EQ(cell(song, 0, r, 1).note, riff[r % 8]) << "row " << r;
    // The group takes over at row 16 with E-4 on even rows and `off` on odd ones; 24 pairs fill
    // the remaining 48 rows, so row 63 is an `off`.
    EXPECT_EQ(cell(song, 0, 16, 1).note, 52);
    EXPECT_EQ(cell(song, 0, 17, 1).note, 0x7F);
    EXPECT_EQ(cell(song, 0, 63, 1).note, 0x7F);
    // The voices of a chord go to the channels of the range in the order written, here A-3, C-4
    // and E-4 on channels 4, 5 and 6.
    EXPECT_EQ(cell(song, 0, 0, 4).note, 45);
    EXPECT_EQ(cell(song, 0, 0, 5).note, 48);
    EXPECT_EQ(cell(song, 0, 0, 6).note, 52);
    // A single `off` in a line for several channels reaches each of them.
    for (std::size_t ch = 4; ch <= 6; ++ch)
        EXPECT_EQ(cell(song, 0, 1, ch).note, 0x7F);
    // Transposing a group moves every voice of its chords: G-3, B-3 and D-4 are 43, 47 and 50, and
    // two semitones up they are 45, 49 and 52. The three repeats start at rows 16, 32 and 48.
    for (std::size_t bar = 1; bar < 4; ++bar) {
        EXPECT_EQ(cell(song, 0, bar * 16, 4).note, 45);
        EXPECT_EQ(cell(song, 0, bar * 16, 5).note, 49);
        EXPECT_EQ(cell(song, 0, bar * 16, 6).note, 52);
    }
}

TEST(ScoreFormat, EchoFollowsTheNotesOfItsPattern) {
    auto song = compile(header("3893") + "phrase lead A-5:C2 . off . C-6 .*59\n"
                                         "pattern a\n  ch7 lead\n  ch8 echo ch7 3 -12\n"
                                         "pattern b from a\n  ch7 lead+2\n"
                                         "order a b\n");
    ASSERT_TRUE(song.ok());
    EXPECT_EQ(cell(song, 0, 2, 8), (CellBytes{0, 0}));
    // Three rows late and an octave down: A-5 at row 0 is 69 and sounds here as 57. Key-offs are
    // delayed too, from row 2 to row 5, but are not transposed.
    EXPECT_EQ(cell(song, 0, 3, 8), (CellBytes{57, 0})) << "the effect stays behind";
    EXPECT_EQ(cell(song, 0, 5, 8).note, 0x7F);
    EXPECT_EQ(cell(song, 0, 7, 8).note, 60);
    // The echo is worked out after pattern b has replaced channel 7. The lead is now 69 + 2 = 71,
    // and 71 - 12 = 59; an echo copied from pattern a would give 57.
    EXPECT_EQ(cell(song, 1, 3, 8).note, 59) << "the copied pattern echoes its own lead";
}

TEST(ScoreFormat, SpeedOrderLoopAndTrailingBytes) {
    auto song = compile(header("6197") + "pattern a\n  speed 3\n  ch0 A-2 .*63\n"
                                         "pattern b\n  speed 3 2\n  ch0 .*63 A-2\n"
                                         "pattern c\n  ch1 A-2 .*63\n"
                                         "pattern d\n  speed 3 3 3 2\n  ch1 A-2 .*63\n"
                                         "order a b c b c d\n"
                                         "loop 1\n");
    ASSERT_TRUE(song.ok());
    ASSERT_EQ(song.image.size(), 6197u);
    EXPECT_EQ(song.patterns, 4u);
    // A speed is stored as an 0xF effect holding one less than the number written, so 3 becomes
    // 0xF2. A single speed is set once, on row 0, and shares that cell with the note.
    EXPECT_EQ(cell(song, 0, 0, 0), (CellBytes{33, 0xF2}));
    EXPECT_EQ(cell(song, 0, 2, 0), (CellBytes{0, 0}));
    // With two speeds the effect is on each row, alternating, and channel 0 carries it even where
    // it has no note.
    EXPECT_EQ(cell(song, 1, 0, 0), (CellBytes{0, 0xF2}));
    EXPECT_EQ(cell(song, 1, 1, 0), (CellBytes{0, 0xF1}));
    EXPECT_EQ(cell(song, 1, 62, 0), (CellBytes{0, 0xF2}));
    EXPECT_EQ(cell(song, 1, 63, 0), (CellBytes{33, 0xF1}));
    // A cycle of four: every row, the fourth shorter.
    for (std::size_t row : {0u, 1u, 2u, 60u})
        EXPECT_EQ(cell(song, 3, row, 0), (CellBytes{0, 0xF2})) << "row " << row;
    for (std::size_t row : {3u, 63u})
        EXPECT_EQ(cell(song, 3, row, 0), (CellBytes{0, 0xF1})) << "row " << row;
    // Patterns are numbered in the order they are defined. `loop 1` becomes 0x80 + 1 after the
    // last position, and 0xFF fills the rest of the 51-byte list.
    const std::uint8_t order[] = {0, 1, 2, 1, 2, 3, 0x81, 0xFF};
    for (std::size_t i = 0; i < std::size(order); ++i)
        EXPECT_EQ(song.image[hsc::kOrderOffset + i], order[i]) << "position " << i;
    for (std::size_t i = std::size(order); i < 51; ++i)
        EXPECT_EQ(song.image[hsc::kOrderOffset + i], 0xFF);
    // 1536 bytes of instruments, 51 of order list and 4 * 1152 of patterns end at 6195. The
    // requested size leaves two bytes over, stored as 0x00 and 0xFF; a size with one byte over
    // gets just the 0xFF.
    EXPECT_EQ(song.image[6195], 0x00);
    EXPECT_EQ(song.image[6196], 0xFF);

    auto plain = compile(header("2740") + "pattern a\n  ch0 A-2 .*63\norder a\n");
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(plain.image.size(), 2740u);
    EXPECT_EQ(plain.image.back(), 0xFF);
    EXPECT_EQ(plain.image[hsc::kOrderOffset], 0);
    EXPECT_EQ(plain.image[hsc::kOrderOffset + 1], 0xFF) << "no loop: the end marker restarts at 0";
}

TEST(ScoreFormat, QuietRowsReachTheCompiledSongByPattern) {
    auto song = compile(header("3893") + "pattern a\n  quiet 48-63\n  ch0 A-2 .*47 off .*15\n"
                                         "pattern b from a\n  quiet 10\n  ch1 A-2 .*63\n"
                                         "order a b\n");
    ASSERT_TRUE(song.ok());
    // Each entry is pattern, first row, last row, with both rows included, so a lone `quiet 10`
    // becomes 10 to 10. Pattern b inherits the range of a, and its own comes after it; the
    // comparison depends on that order.
    const std::vector<qtx::tools::QuietRows> expected = {{0, 48, 63}, {1, 48, 63}, {1, 10, 10}};
    EXPECT_EQ(song.quiet, expected);
    // Nothing of it goes into the module.
    auto plain = compile(header("3893") + "pattern a\n  ch0 A-2 .*47 off .*15\n"
                                          "pattern b from a\n  ch1 A-2 .*63\n"
                                          "order a b\n");
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(plain.image, song.image);
}

TEST(ScoreFormat, CommentsContinuationsAndBarLines) {
    // `#` starts a comment here, yet the one inside C#4 and D#4 is a sharp. A line indented deeper
    // than the statement above it continues that statement, so `ch2` plays `long` twice, 2 * 32
    // rows.
    auto song = compile(header() + "# the whole line\n"
                                   "phrase long C#4 .*15 | # after a bar line\n"
                                   "  D#4 .*15 |\n"
                                   "pattern p\n"
                                   "  ch2 long\n"
                                   "      long\n"
                                   "order p # the only position\n");
    ASSERT_TRUE(song.ok());
    EXPECT_EQ(cell(song, 0, 0, 2).note, 49);
    EXPECT_EQ(cell(song, 0, 16, 2).note, 51);
    EXPECT_EQ(cell(song, 0, 32, 2).note, 49);
}

} // namespace

namespace {

TEST(ScoreFormat, TheGuidesExampleCompiles) {
    std::ifstream in(SONGS_GUIDE);
    std::stringstream text;
    text << in.rdbuf();
    const std::string guide = text.str();
    // An unreadable guide gives an empty string, so it fails at the heading check below.
    const auto section = guide.find("## A small score");
    ASSERT_NE(section, std::string::npos);
    // Both fences must be bare: the search wants the line break right after the three backticks.
    // The 4 added to `start` skips those characters, so the score begins on the line after the
    // opening fence.
    const auto start = guide.find("```\n", section);
    const auto end = guide.find("```\n", start + 4);
    ASSERT_NE(end, std::string::npos);
    qtx::tools::CompiledSong song =
        qtx::tools::compile_score(guide.substr(start + 4, end - start - 4));
    for (const auto &e : song.errors)
        ADD_FAILURE() << e.line << ":" << e.column << ": " << e.message;
    EXPECT_EQ(song.name, "demo");
    EXPECT_EQ(song.image.size(), 2740u);
}

} // namespace
