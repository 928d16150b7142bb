// The tracker view of compiled patterns that reviewers read.
#include "module_listing.h"
#include "score_compiler.h"

#include <gtest/gtest.h>

namespace {

// A note number is 12 times the octave plus the semitone above C: 57 = 4 * 12 + 9 is A-4, and 96
// is C-8. Number 0 is the empty cell, so C-0 has none. With 0x80 the second byte is an instrument
// in decimal, not a hex effect.
TEST(ModuleListing, CellsReadAsInATracker) {
    EXPECT_EQ(qtx::tools::cell_text(0, 0), "... ..");
    EXPECT_EQ(qtx::tools::cell_text(1, 0), "C#0 ..");
    EXPECT_EQ(qtx::tools::cell_text(57, 0xC4), "A-4 C4");
    EXPECT_EQ(qtx::tools::cell_text(96, 0), "C-8 ..");
    EXPECT_EQ(qtx::tools::cell_text(0x7F, 0), "=== ..");
    EXPECT_EQ(qtx::tools::cell_text(0, 0xF1), "... F1");
    EXPECT_EQ(qtx::tools::cell_text(0x80, 12), "@12   ") << "as wide as a note cell";
}

TEST(ModuleListing, ShowsTheOrderAndEveryRowOfEveryPattern) {
    // Each pattern adds 64 rows * 9 channels * 2 bytes = 1152 bytes, so two patterns need 2741 +
    // 1152 = 3893.
    qtx::tools::CompiledSong song = qtx::tools::compile_score(
        "song t\nsize 3893\n"
        "instrument 0 beep\n"
        "  carrier   mult 1 level 0  attack 15 decay 4 sustain 15 release 6\n"
        "  modulator mult 1 level 20 attack 15 decay 4 sustain 15 release 6\n"
        "  fm\n"
        "pattern first\n  speed 3\n  ch8 .*63 A-4\n"
        "pattern second\n  ch0 off .*63\n"
        "order first second first\nloop 1\n");
    ASSERT_TRUE(song.ok());
    const std::string text = qtx::tools::module_listing(song.image, song.pattern_names);
    EXPECT_EQ(text.substr(0, text.find('\n')), "order: 0 1 0 jump 1");
    // Speed 3 is listed as effect F2, one less, in the first channel of row 0.
    EXPECT_NE(text.find("\npattern 0 (first)\n 0| ... F2 ... .."), std::string::npos);
    EXPECT_NE(text.find("\n63  ... .. ... .. ... .. ... .. ... .. ... .. ... .. ... .. A-4 ..\n"),
              std::string::npos);
    EXPECT_NE(text.find("\npattern 1 (second)\n 0| === .."), std::string::npos);
}

} // namespace
