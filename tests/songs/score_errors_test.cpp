// Scores that must be refused, each with the place and the reason songc gives.
#include "score_compiler.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Wraps a body in the lines every score needs; the body starts on line 9.
std::string score(const std::string &body, const std::string &size = "2741") {
    // Eight lines come before the body, and the expected places in the table count on that: adding
    // or dropping one here shifts them. `bar` is 16 rows and `half` is 32, so a full channel of 64
    // rows is `bar*4` or `half*2`. The default size fits one pattern. A second one adds 64 rows x
    // 9 channels x 2 bytes = 1152, which is why cases with two patterns pass 3893.
    return "song t\n"
           "size " +
           size +
           "\n"
           "instrument 0 beep\n"
           "  carrier   mult 1 level 0 attack 15 decay 4 sustain 15 release 6\n"
           "  modulator mult 1 level 20 attack 15 decay 4 sustain 15 release 6\n"
           "  fm\n"
           "phrase bar A-4 .*15\n"
           "phrase half bar*2\n" +
           body;
}

// A valid ending for scores whose fault lies elsewhere. It has to stand above `bad_scores`: both
// are filled at run time in the order of their definition, so a table placed first would read a
// string that is not constructed yet.
const std::string one_pattern = "pattern p\n  ch0 bar*4\norder p\n";

// A score whose only instrument, `x` (line 3, column 14), is described from line 4 on.
std::string instrument(const std::string &words) {
    return "song t\nsize 2741\ninstrument 0 x\n" + words + one_pattern;
}

const std::string two_operators =
    "  carrier   mult 1 level 0 attack 15 decay 1 sustain 1 release 1\n"
    "  modulator mult 1 level 0 attack 15 decay 1 sustain 1 release 1\n";

struct BadScore {
    const char *what;
    std::string text;
    // Both count from 1. The column is that of the first character of the word complained about:
    // after two spaces of indent, `ch0` is at column 3.
    int line, column;
    const char *message; // a part of the message
};

class ScoreErrors : public ::testing::TestWithParam<BadScore> {};

// One score may give several diagnostics. The case passes when a single one of them has the line,
// the column and the part of the message together; further diagnostics do not fail it, but a
// failure lists them all.
TEST_P(ScoreErrors, RefusedWithPlaceAndReason) {
    const BadScore &bad = GetParam();
    qtx::tools::CompiledSong song = qtx::tools::compile_score(bad.text);
    ASSERT_FALSE(song.ok()) << bad.what;
    // A refused score yields no partial module, even when the fault comes after patterns that
    // would compile.
    EXPECT_TRUE(song.image.empty());
    std::string all;
    bool found = false;
    for (const qtx::tools::Diagnostic &d : song.errors) {
        all += "\n  " + qtx::tools::format_diagnostic("t", d);
        found = found || (d.line == bad.line && d.column == bad.column &&
                          d.message.find(bad.message) != std::string::npos);
    }
    EXPECT_TRUE(found) << bad.what << ": expected " << bad.line << ":" << bad.column << " '"
                       << bad.message << "', got" << all;
}

const BadScore bad_scores[] = {
    {"short channel line", score("pattern p\n  ch0 bar*3\norder p\n"), 10, 3, "has 48 rows"},
    {"long channel line", score("pattern p\n  ch0 bar*4 .\norder p\n"), 10, 3, "has 65 rows"},
    {"bad note", score("pattern p\n  ch0 bar*3 H-4 .*15\norder p\n"), 10, 13,
     "'H-4' is not a cell"},
    {"E sharp", score("pattern p\n  ch0 bar*3 E#4 .*15\norder p\n"), 10, 13, "not a cell"},
    {"note below range", score("pattern p\n  ch0 C-0 .*63\norder p\n"), 10, 7, "out of range"},
    {"transposed out of range", score("pattern p\n  ch0 bar+60 bar*3\norder p\n"), 7, 12,
     "transposed by 60"},
    {"unknown phrase", score("pattern p\n  ch0 bar*3 bra\norder p\n"), 10, 13,
     "no phrase named 'bra'"},
    {"phrase using itself", score("phrase loop1 loop2\nphrase loop2 loop1\n" + one_pattern), 10, 14,
     "uses itself"},
    {"unknown instrument", score("pattern p\n  ch0 @bop bar*3 .*15\norder p\n"), 10, 7,
     "no instrument named 'bop'"},
    {"effect beside a change", score("pattern p\n  ch0 @beep:C0 .*63\norder p\n"), 10, 7,
     "takes the whole cell"},
    {"malformed effect", score("pattern p\n  ch0 A-4:C .*63\norder p\n"), 10, 10, "two hex digits"},
    {"feedback above 7", score("pattern p\n  ch0 A-4:68 .*63\norder p\n"), 10, 10,
     "6x goes up to 67"},
    {"bar line off the bar", score("phrase odd A-4 .*14 | .\n" + one_pattern), 9, 21,
     "bar line after 15 rows"},
    {"bar line in a grid", score("phrase odd x=A-4 \"x...|....\"\n" + one_pattern), 9, 23,
     "bar line after 4 rows"},
    {"undefined grid letter", score("phrase g x=A-4 \"x..y\"\n" + one_pattern), 9, 20,
     "grid letter 'y'"},
    {"runaway repeats", score("phrase big [[[A-4 .]*64]*64]*64\n" + one_pattern), 9, 24,
     "more than 4096 rows"},
    {"unclosed group", score("pattern p\n  ch0 [ bar*4\norder p\n"), 10, 7, "never closed"},
    {"chord wider than the range", score("pattern p\n  ch0-1 A-4,C-5,E-5 .*63\norder p\n"), 10, 9,
     "3 voices for 2 channels"},
    {"channel written twice", score("pattern p\n  ch0 bar*4\n  ch0 bar*4\norder p\n"), 11, 3,
     "written twice"},
    {"echo of itself", score("pattern p\n  ch0 bar*4\n  ch1 echo ch1 3\norder p\n"), 11, 12,
     "cannot echo itself"},
    {"quiet rows backwards", score("pattern p\n  quiet 40-30\n  ch0 bar*4\norder p\n"), 10, 9,
     "rows of a break"},
    {"quiet rows past the pattern", score("pattern p\n  quiet 60-64\n  ch0 bar*4\norder p\n"), 10,
     9, "rows of a break"},
    {"quiet without rows", score("pattern p\n  quiet\n  ch0 bar*4\norder p\n"), 10, 3,
     "rows of a break"},
    {"speed on an effect", score("pattern p\n  speed 3\n  ch0 A-4:C2 .*63\norder p\n"), 10, 3,
     "already holds an effect"},
    {"speed cycle that does not divide the pattern",
     score("pattern p\n  speed 3 3 2\n  ch0 bar*4\norder p\n"), 10, 3, "a cycle of 2, 4, 8"},
    {"size that does not fit", score(one_pattern, "2742"), 2, 6, "does not fit 1 patterns"},
    {"pattern never played", score(one_pattern + "pattern q\n  ch0 bar*2 half\n", "3893"), 12, 9,
     "not in the order list"},
    {"identical patterns", score(one_pattern + "pattern q\n  ch0 half*2\norder p q\n", "3893"), 12,
     9, "the same as 'p'"},
    {"loop beyond the pattern count",
     score("pattern p\n  ch0 bar*4\npattern q\n  ch0 half bar .*16\norder p q p q\nloop 2\n",
           "3893"),
     14, 6, "below the pattern count"},
    {"unknown pattern in the order", score("pattern p\n  ch0 bar*4\norder p x\n"), 11, 9,
     "no pattern named 'x'"},
    {"unknown statement", score("tempo 120\n" + one_pattern), 9, 1, "not a statement"},
    {"operator word without operator",
     "song t\nsize 2741\ninstrument 0 x\n  level 3\n" + one_pattern, 4, 3,
     "belongs to an operator"},
    {"multiplier the chip lacks",
     "song t\nsize 2741\ninstrument 0 x\n  carrier mult 11 level 0 attack 15 decay 1 sustain 1 "
     "release 1\n  modulator mult 1 level 0 attack 15 decay 1 sustain 1 release 1\n  fm\n" +
         one_pattern,
     4, 16, "0.5, 1-10, 12 or 15"},
    {"operator missing parameters",
     "song t\nsize 2741\ninstrument 0 x\n  carrier mult 1 level 0\n  modulator mult 1 level 0 "
     "attack 15 decay 1 sustain 1 release 1\n  fm\n" +
         one_pattern,
     3, 14, "lacks attack decay sustain release"},
    {"all-zero instrument",
     "song t\nsize 2741\ninstrument 0 x bytes 00 00 00 00 00 00 00 00 00 00 00 00\n" + one_pattern,
     3, 14, "never sounds"},
    {"instrument value out of range", instrument(two_operators + "  fm feedback 8\n"), 6, 15,
     "'feedback' takes 0 to 7"},
    {"instrument value missing", instrument(two_operators + "  fm fine\n"), 6, 6,
     "'fine' needs a value"},
    {"operator described twice", instrument(two_operators + "  carrier am\n  fm\n"), 6, 3,
     "the carrier is described twice"},
    {"connection given twice", instrument(two_operators + "  fm additive\n"), 6, 6,
     "the connection is given twice"},
    {"unknown instrument word", instrument(two_operators + "  fm loud\n"), 6, 6,
     "'loud' is not an instrument word"},
    {"operator missing",
     instrument("  carrier mult 1 level 0 attack 15 decay 1 sustain 1 release 1\n  fm\n"), 3, 14,
     "the modulator is missing"},
    {"no connection", instrument(two_operators), 3, 14, "say 'fm' or 'additive'"},
    {"too few bytes", instrument("  bytes 0F 0F 00\n"), 4, 3, "'bytes' needs 12 hex bytes"},
    {"not a hex byte", instrument("  bytes 0F 0F 0G\n"), 4, 15, "'0G' is not a hex byte"},
    {"bytes with bits above the feedback",
     instrument("  bytes 0F 0F 00 00 F6 F6 F6 FF 3E 00 00 00\n"), 4, 33,
     "feedback/connection byte"},
    {"bytes with a fifth waveform", instrument("  bytes 0F 0F 00 00 F6 F6 F6 FF 0E 00 04 00\n"), 4,
     39, "waveforms go up to 3"},
    {"bytes and parameters", instrument("  bytes 0F 0F 00 00 F6 F6 F6 FF 0E 00 00 00\n  fm\n"), 3,
     14, "either as 'bytes' or by its parameters"},
    {"no size line", "song t\n" + one_pattern, 1, 1, "no 'size' line"},
};

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique, so
// two descriptions must differ in more than punctuation. The cast matters because isalnum is
// undefined for a negative char.
INSTANTIATE_TEST_SUITE_P(Table, ScoreErrors, ::testing::ValuesIn(bad_scores), [](const auto &info) {
    std::string n = info.param.what;
    for (char &c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

TEST(ScoreErrors, FormattedAsFileLineColumn) {
    // The fields are line, column and message, in that order, so 12 must come out before 7.
    qtx::tools::Diagnostic d{12, 7, "no phrase named 'x'"};
    EXPECT_EQ(qtx::tools::format_diagnostic("a.score", d), "a.score:12:7: no phrase named 'x'");
}

} // namespace
