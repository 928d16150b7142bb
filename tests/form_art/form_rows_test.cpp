// Every row of the form pictures rebuilt from its recipe: fillers, the label
// between "<:" and ":", a gap, "[", answer cells and fixed characters, the
// closing "]:>", fillers to column 80; lit labels and cyan answer cells. The
// labels' words and the brackets go into the saved form as they stand here;
// how far each highlight reaches is the artist's.
#include "form_art.h"
#include "screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace form_art {
namespace {

// Inside a bracket: a run of answer cells, or fixed characters.
struct Inside {
    // Counts only when fixed is null; build() looks at fixed first.
    int cells;
    const char *fixed;
};
Inside answer(int cells) {
    return {cells, nullptr};
}
Inside fixed(const char *text) {
    return {0, text};
}

// One question of a row, laid down from left to right in the order of these fields. A null label
// leaves out "<:", ":" and the gap as well. GEN row 2 adds up as 5 fillers, 2 for "<:", 6 for
// HANDLE, 1 for ":", 1 for the gap, 1 for "[", 61 answer cells and 3 for "]:>", which is 80.
struct Ask {
    int lead;          // fillers before "<:" (or before "[" with no label)
    const char *label; // nullptr: a bracket that continues the row above
    const char *gap;   // between the label's ":" and "["
    std::vector<Inside> inside;
    const char *close;
    bool lit = true; // false: the label is written in dark grey alone
};

// An empty asks list means a row of nothing but filler. The image is a name that form_picture()
// turns into the cells.
struct FormRow {
    const char *image;
    int row;
    std::vector<Ask> asks;
    // Pads the end of the row only; the lead of an Ask is drawn with "·" whatever stands here.
    const char *filler = "·";
};

// The rows of one picture must stand in ascending order without gaps or repeats, because the
// coverage test compares them with 1, 2, 3 and so on. Widths count code page 437 cells, not UTF-8
// bytes. In GEN row 11 the first question takes 29 cells and the second 51, so no filler is added.
const FormRow kFormRows[] = {
    {"GEN", 1, {}},
    {"GEN", 2, {{5, "HANDLE", "·", {answer(61)}, "]:>"}}},
    {"GEN", 3, {{5, "AFFiLZ", "·", {answer(61)}, "]:>"}}},
    {"GEN", 4, {{5, "REAL^NAME", "·", {answer(58)}, "]:>"}}},
    {"GEN", 5, {{5, "AGE", "·", {answer(2)}, "]:>"}}},
    {"GEN", 6, {{5, "ADDREZZ", "·", {answer(60)}, "]:>"}}},
    {"GEN", 7, {{16, nullptr, "", {answer(60)}, "]:>"}}},
    {"GEN", 8, {{16, nullptr, "", {answer(60)}, "]:>"}}},
    {"GEN", 9, {{5, "PH0NE^NUMBA", "·", {answer(56)}, "]:>"}}},
    {"GEN", 10, {}},
    {"GEN",
     11,
     {{4, "D0^Y0U^HAVE^A^BBS", "·", {answer(1)}, "]·"},
      {0, "B0ARD^PR0G·(PCB,0BV²)", "·", {answer(22)}, "]:>"}}},
    {"GEN", 12, {{4, "NAME^0F^Y0UR^B0ARD", " ", {answer(50)}, "]:>"}}},
    {"GEN",
     13,
     {{4,
       "NUMBA",
       "·",
       {fixed("+"), answer(3), fixed("-"), answer(3), fixed("-"), answer(9)},
       "]:>"}}},
    {"GEN", 14, {{4, "N0DEZ", "·", {answer(3)}, "]:>"}}},
    {"GEN", 15, {{4, "KiNDA^BBS", "·", {answer(59)}, "]:>"}}},
    {"GEN", 16, {}, "."},

    {"HQ_DIST", 1, {{4, "B0ARD^PR0G·(PCB,0BV²)", "·", {answer(47)}, "]:>"}}},
    {"HQ_DIST", 2, {{4, "NAME^0F^Y0UR^B0ARD", " ", {answer(50)}, "]:>"}}},
    {"HQ_DIST",
     3,
     {{4,
       "NUMBA",
       "·",
       {fixed("+"), answer(3), fixed("-"), answer(3), fixed("-"), answer(9)},
       "]:>"},
      {0, "[C0UNTRY", "·", {answer(29)}, "]:>", false}}},
    {"HQ_DIST", 4, {{4, "N0DEZ", "·", {answer(3)}, "]:>"}}},
    {"HQ_DIST", 5, {{4, "KiNDA^BBS", "·", {answer(59)}, "]:>"}}},
    {"HQ_DIST", 6, {{4, "NUP|NUV|SYS^PASS", "·", {answer(52)}, "]:>"}}},
    {"HQ_DIST",
     7,
     {{4, "M0DEM^SPEED", "·", {answer(5)}, "]:>"},
      {2, "HD^SiZE", "·", {answer(3), fixed("GiGZ")}, "]:>"},
      {2, "NUMBA^0F^USERS", "·", {answer(4)}, "]:>"}}},
    {"HQ_DIST",
     8,
     {{4, "H0URS^0PEN", "·", {answer(2), fixed("/24")}, "]:>"},
      {2, "CALLS^A^WEEK", "·", {answer(31)}, "]:>"}}},
    {"HQ_DIST", 9, {}},
    {"HQ_DIST", 10, {}},
    {"HQ_DIST", 11, {}},
    {"HQ_DIST", 12, {}},
    {"HQ_DIST", 13, {}},

    {"COURIER", 1, {{4, "M0DEM TYPE AND SPEED", "·", {answer(48)}, "]:>"}}},
    {"COURIER", 2, {{4, "H0URS Y0U CALL IN A WEEK", "·", {answer(3)}, "]:>"}}},
    {"COURIER", 3, {{4, "THREE BBS'S Y0U CALL + NUMBA", "·", {answer(40)}, "]:>"}}},
    {"COURIER", 4, {{36, nullptr, "", {answer(40)}, "]:>"}}},
    {"COURIER", 5, {{36, nullptr, "", {answer(40)}, "]:>"}}},
    {"COURIER", 6, {{4, "MAKE LD CALLS", "·", {answer(1)}, "]:>"}}},
    {"COURIER", 7, {}},

    {"COMPOSE", 1, {{4, "EARLiER^GR0UPS^0R^EXPERiENCES", "·", {answer(39)}, "]:>"}}},
    {"COMPOSE", 2, {{4, "TYPE^0F^MUSAK", "·", {answer(55)}, "]:>"}}},
    {"COMPOSE", 3, {}},
    {"COMPOSE", 4, {}},
    {"COMPOSE", 5, {}},
    {"COMPOSE", 6, {}},
    {"COMPOSE", 7, {}},

    {"ARTIST", 1, {{4, "EARLiER^GR0UPS^0R^EXPERiENCES", "·", {answer(39)}, "]:>"}}},
    {"ARTIST", 2, {{4, "THiNGS^Y0U^CAN^DRAW^THE^BEST", "·", {answer(40)}, "]:>"}}},
    {"ARTIST", 3, {}},
    {"ARTIST", 4, {}},
    {"ARTIST", 5, {}},
    {"ARTIST", 6, {}},
    {"ARTIST", 7, {}},

    {"CODER", 1, {{4, "EARLiER^GR0UPS^0R^EXPERiENCES", "·", {answer(39)}, "]:>"}}},
    {"CODER", 2, {{4, "THiNGS^Y0U^CAN^C0DE^THE^BEST", "·", {answer(40)}, "]:>"}}},
    {"CODER", 3, {{4, "WHAT^HAVE^Y0U^ALLREADY^C0DED", "·", {answer(40)}, "]:>"}}},
    {"CODER", 4, {{4, "PR0GRAMMiNG^LANGUAGE", "·", {answer(48)}, "]:>"}}},
    {"CODER", 5, {}},
    {"CODER", 6, {}},
    {"CODER", 7, {}},
};

// googletest finds this by argument-dependent lookup and prints the parameter with it, so it has
// to stay in FormRow's namespace.
void PrintTo(const FormRow &r, std::ostream *os) {
    *os << r.image << " row " << r.row;
}

// Width and height are repeated here by hand and must agree with the arrays. A name not compared
// above the last line gets CODER, so a new picture needs a line of its own.
PictureView form_picture(const std::string &name) {
    if (name == "GEN") return {GEN, 80, 16};
    if (name == "HQ_DIST") return {HQ_DIST, 80, 13};
    if (name == "COURIER") return {COURIER, 80, 7};
    if (name == "COMPOSE") return {COMPOSE, 80, 7};
    if (name == "ARTIST") return {ARTIST, 80, 7};
    return {CODER, 80, 7};
}

// Builds a row by appending, so the next cell's 1-based column is always size() + 1. Glyphs and
// attributes are exact except for lit letters, whose columns are kept apart in labels_.
class ExpectedRow {
  public:
    void text(const char *utf8, unsigned char attr = kDarkGrey) {
        // The conversion comes first so that one byte makes one cell: "·" is two bytes in UTF-8
        // but the single cell 0xFA here.
        for (unsigned char b : cp437_bytes(utf8))
            cells_.push_back({b, attr});
    }
    void repeat(const char *utf8, int times) {
        for (int i = 0; i < times; ++i)
            text(utf8);
    }
    // The separators "^", "·" and blanks stay dark; the letters are lit.
    void label(const char *utf8, bool lit = true) {
        // An unlit label adds nothing to labels_, so its letters are held to dark grey like any
        // other text.
        if (!lit) return text(utf8);
        std::vector<int> letters;
        for (unsigned char b : cp437_bytes(utf8)) {
            const bool separator = b == '^' || b == kDot || b == ' ';
            // Taken before the push, hence the + 1. In GEN row 2 seven cells precede HANDLE, so
            // its letters get columns 8 to 13.
            if (!separator) letters.push_back(static_cast<int>(cells_.size()) + 1);
            cells_.push_back({b, kDarkGrey});
        }
        labels_.push_back(letters);
    }
    void answer(int cells) {
        for (int i = 0; i < cells; ++i)
            cells_.push_back({kDot, kCyan});
    }
    const std::vector<Cell> &cells() const { return cells_; }
    size_t size() const { return cells_.size(); }
    // The columns of each label's letters.
    const std::vector<std::vector<int>> &labels() const { return labels_; }
    bool is_letter(int column) const {
        for (const auto &l : labels_)
            if (std::find(l.begin(), l.end(), column) != l.end()) return true;
        return false;
    }

  private:
    std::vector<Cell> cells_;
    std::vector<std::vector<int>> labels_;
};

// Judges each label on its own, by the picture's attributes at its letter columns. Separators are
// left out, so a dark "^" between two words does not count as a break in the highlight. The
// failure message reads letters.front(), so a lit label needs at least one character that is not a
// separator.
void expect_lit_labels(const PictureView &pic, int row, const ExpectedRow &expected) {
    for (const std::vector<int> &letters : expected.labels()) {
        std::vector<std::uint8_t> attrs;
        attrs.reserve(letters.size());
        for (int column : letters)
            attrs.push_back(pic.at(column, row).attr);
        EXPECT_TRUE(pictures::lit_from_first_letter(attrs))
            << "label from column " << letters.front() << ": " << pic.utf8(row);
    }
}

ExpectedRow build(const FormRow &r) {
    ExpectedRow row;
    for (const Ask &ask : r.asks) {
        row.repeat("·", ask.lead);
        if (ask.label) {
            row.text("<:");
            row.label(ask.label, ask.lit);
            row.text(":");
            row.text(ask.gap);
        }
        row.text("[");
        for (const Inside &in : ask.inside) {
            if (in.fixed)
                row.text(in.fixed);
            else
                row.answer(in.cells);
        }
        row.text(ask.close);
    }
    // Pads short rows only. A recipe that is too long passes through unchanged and is stopped by
    // the size check in the test. The filler must hold at least one glyph, or this loop would not
    // end.
    while (row.size() < 80)
        row.text(r.filler);
    return row;
}

class FormRows : public ::testing::TestWithParam<FormRow> {};

TEST_P(FormRows, MatchRecipeCellForCell) {
    const FormRow &r = GetParam();
    const ExpectedRow expected = build(r);
    // Has to be fatal, since the loop below indexes 80 expected cells.
    ASSERT_EQ(expected.size(), 80u) << "recipe of " << r.image << " row " << r.row;
    const PictureView pic = form_picture(r.image);
    std::vector<unsigned char> expected_glyphs;
    for (const Cell &c : expected.cells())
        expected_glyphs.push_back(c.glyph);
    // Compares the glyphs as one string, so that a mismatch shows the whole row and not a single
    // column.
    EXPECT_EQ(pic.utf8(r.row), as_utf8(expected_glyphs));
    for (int col = 1; col <= 80; ++col) {
        const Cell want = expected.cells()[col - 1];
        const Cell got = pic.at(col, r.row);
        if (want.glyph == ' ') continue; // a blank shows no foreground
        // How far a highlight reaches is not in the recipe, so letters are left to
        // expect_lit_labels() below.
        if (!expected.is_letter(col)) {
            EXPECT_EQ(got.attr, want.attr) << "column " << col;
        }
        // nothing on a form picture has a background or blinks
        EXPECT_EQ(got.attr & 0xF0, 0) << "column " << col;
    }
    expect_lit_labels(pic, r.row, expected);
}

// The parameterised test sees only rows that are in the table, so a forgotten one would go
// unnoticed without this. Comparing whole vectors also catches repeats and wrong order: rows 1, 3
// do not equal 1, 2, 3.
TEST(FormRows, TableCoversEveryRowOfEveryPicture) {
    for (const char *name : {"GEN", "HQ_DIST", "COURIER", "COMPOSE", "ARTIST", "CODER"}) {
        const PictureView pic = form_picture(name);
        std::vector<int> rows;
        for (const FormRow &r : kFormRows)
            if (std::string(r.image) == name) rows.push_back(r.row);
        std::vector<int> all;
        for (int i = 1; i <= pic.height; ++i)
            all.push_back(i);
        EXPECT_EQ(rows, all) << name;
    }
}

// Gives names such as HQ_DIST_row3. googletest accepts only letters, digits and underscores here
// and wants each name once, so image names must keep to those characters.
std::string row_name(const ::testing::TestParamInfo<FormRow> &info) {
    return std::string(info.param.image) + "_row" + std::to_string(info.param.row);
}

INSTANTIATE_TEST_SUITE_P(Pictures, FormRows, ::testing::ValuesIn(kFormRows), row_name);

TEST(SaveQuestion, LitPromptThenTheBlankBeforeTheAnswer) {
    const PictureView pic{SAVE_IT, 23, 1};
    EXPECT_EQ(pic.utf8(1), "SAVE APPLY F0RM (Y/N)? ");
    // Serves only to find the letter columns. The prompt starts at column 1 with nothing before
    // it, so columns in this row and in the picture agree.
    ExpectedRow expected;
    expected.label("SAVE APPLY F0RM (Y/N)?");
    for (int col = 1; col <= 22; ++col) {
        if (pic.at(col, 1).glyph == ' ' || expected.is_letter(col)) continue;
        EXPECT_EQ(pic.at(col, 1).attr, kDarkGrey) << "column " << col;
    }
    expect_lit_labels(pic, 1, expected);
    // The prompt fills columns 1 to 22; the blank after it has an attribute of its own, unlike the
    // dark grey of the forms' fillers.
    EXPECT_EQ(pic.at(23, 1).attr, 0x07);
}

} // namespace
} // namespace form_art
