// The questions of each form, as the form asks them, against the screen that
// its pictures make: every answer cell of the screen belongs to exactly one
// question, and every question sits inside a bracket pair.
#include "form_art.h"
#include "screens.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <utility>
#include <vector>

namespace form_art {
namespace {

// A run of answer cells: its first column and row on the 23-row screen, both counted from 1, and
// its length.
struct Question {
    int column, row, cells;
};

// Asked by all the forms, on rows 2 to 9 of GEN. A run that fills its line ends at column 77, such
// as 17 + 61 - 1, which leaves 78 to 80 for the closing "]:>".
const std::vector<Question> kGeneral = {{17, 2, 61}, {17, 3, 61}, {20, 4, 58}, {14, 5, 2},
                                        {18, 6, 60}, {18, 7, 60}, {18, 8, 60}, {22, 9, 56}};
// Rows 11 to 15 of GEN, seen just on forms with a 7-row lower picture. The 13-row headquarter
// picture covers these rows and brings its own board questions.
const std::vector<Question> kBoard = {{27, 11, 1}, {56, 11, 22}, {28, 12, 50}, {16, 13, 3},
                                      {20, 13, 3}, {24, 13, 9},  {15, 14, 3},  {19, 15, 59}};

// The questions in own use screen rows, not rows of the lower picture: row 1 of COURIER is screen
// row 17, and row 1 of HQ_DIST is screen row 11.
struct Form {
    const char *name;
    const unsigned char *lower;
    int lower_rows;
    std::vector<Question> own;
};

const Form kForms[] = {
    {"courier",
     COURIER,
     7,
     {{30, 17, 48}, {34, 18, 3}, {38, 19, 40}, {38, 20, 40}, {38, 21, 40}, {23, 22, 1}}},
    {"composer", COMPOSE, 7, {{39, 17, 39}, {23, 18, 55}}},
    {"artist", ARTIST, 7, {{39, 17, 39}, {38, 18, 40}}},
    {"coder", CODER, 7, {{39, 17, 39}, {38, 18, 40}, {38, 19, 40}, {30, 20, 48}}},
    {"headquarter",
     HQ_DIST,
     13,
     {{31, 11, 47},
      {28, 12, 50},
      {16, 13, 3},
      {20, 13, 3},
      {24, 13, 9},
      {49, 13, 29},
      {15, 14, 3},
      {19, 15, 59},
      {26, 16, 52},
      {21, 17, 5},
      {43, 17, 3},
      {74, 17, 4},
      {20, 18, 2},
      {47, 18, 31}}},
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failures in place of
// the struct's raw bytes.
void PrintTo(const Form &f, std::ostream *os) {
    *os << f.name << " form";
}

// Screen rows 1-23 as the role branch draws them.
struct Screen {
    Cell cells[23][80];
    Cell at(int column, int row) const { return cells[row - 1][column - 1]; }
};

// The lower picture always ends on row 23, and GEN fills what is left above it: 16 rows over a
// 7-row picture, but 10 over the 13 rows of HQ_DIST, whose row 3 thus becomes screen row 13.
Screen draw(const Form &form) {
    Screen s{};
    const int upper_rows = 23 - form.lower_rows;
    const PictureView gen{GEN, 80, 16}, lower{form.lower, 80, form.lower_rows};
    for (int r = 1; r <= upper_rows; ++r)
        for (int c = 1; c <= 80; ++c)
            s.cells[r - 1][c - 1] = gen.at(c, r);
    for (int r = 1; r <= form.lower_rows; ++r)
        for (int c = 1; c <= 80; ++c)
            s.cells[upper_rows + r - 1][c - 1] = lower.at(c, r);
    return s;
}

std::vector<Question> questions(const Form &form) {
    std::vector<Question> all = kGeneral;
    // Must agree with draw(): the board questions belong to the list just when rows 11 to 15 of
    // GEN stay visible.
    if (form.lower_rows == 7) all.insert(all.end(), kBoard.begin(), kBoard.end());
    all.insert(all.end(), form.own.begin(), form.own.end());
    return all;
}

class Forms : public ::testing::TestWithParam<Form> {};

// Collects the cells of all questions, where a failed insert means that two questions overlap.
// Then it compares all 1840 screen cells both ways, so an answer cell without a question fails,
// and so does a question lying over anything else.
TEST_P(Forms, AnswerCellsAreExactlyTheQuestions) {
    const Screen s = draw(GetParam());
    std::set<std::pair<int, int>> asked;
    for (const Question &q : questions(GetParam()))
        for (int c = q.column; c < q.column + q.cells; ++c)
            EXPECT_TRUE(asked.insert({c, q.row}).second) << "overlap at " << c << "," << q.row;
    for (int r = 1; r <= 23; ++r)
        for (int c = 1; c <= 80; ++c) {
            const Cell cell = s.at(c, r);
            // The glyph alone is not enough, since the fillers are the same dot in dark grey.
            const bool answer_cell = cell.glyph == kDot && cell.attr == kCyan;
            EXPECT_EQ(answer_cell, asked.count({c, r}) == 1) << "column " << c << ", row " << r;
        }
}

TEST_P(Forms, EveryQuestionSitsInsideItsBrackets) {
    const Screen s = draw(GetParam());
    std::set<std::pair<int, int>> asked;
    for (const Question &q : questions(GetParam()))
        for (int c = q.column; c < q.column + q.cells; ++c)
            asked.insert({c, q.row});
    for (const Question &q : questions(GetParam())) {
        // Fixed characters may share the bracket; they are never answer cells.
        int open = q.column - 1;
        // Stops at either kind of bracket, so a question lying outside a pair meets the wrong one
        // and fails below. For the question at column 20 of row 13, the search passes the "-",
        // three answer cells and the "+" and stops at the "[" in column 14.
        while (open > 0 && s.at(open, q.row).glyph != '[' && s.at(open, q.row).glyph != ']')
            --open;
        int close = q.column + q.cells;
        while (close <= 80 && s.at(close, q.row).glyph != ']' && s.at(close, q.row).glyph != '[')
            ++close;
        // 0 or 81 means that no bracket was found. These have to be ASSERTs, because at() would
        // then read outside the row.
        ASSERT_GT(open, 0) << "row " << q.row << " column " << q.column;
        ASSERT_LE(close, 80) << "row " << q.row << " column " << q.column;
        EXPECT_EQ(s.at(open, q.row).glyph, '[') << "row " << q.row << " column " << q.column;
        EXPECT_EQ(s.at(close, q.row).glyph, ']') << "row " << q.row << " column " << q.column;
        // A bracket shared by several fields keeps fixed characters between them.
        for (int c = open + 1; c < close; ++c) {
            // Cells of another question in the same bracket are fine; a dot that belongs to no
            // question is not.
            if (asked.count({c, q.row})) continue;
            EXPECT_NE(s.at(c, q.row).glyph, kDot) << "loose cell " << c << "," << q.row;
        }
    }
}

// The name becomes part of the test's name, so it has to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Roles, Forms, ::testing::ValuesIn(kForms),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Forms, FixedCharactersInsideBracketsStayDark) {
    const PictureView gen{GEN, 80, 16}, hq{HQ_DIST, 80, 13};
    struct Fixed {
        const PictureView &pic;
        int column, row;
        const char *text;
    };
    // Rows here count within each picture, so row 7 of hq is screen row 17. There the "GiGZ" at
    // column 46 directly follows the three answer cells from column 43.
    const Fixed fixed[] = {{gen, 15, 13, "+"},  {gen, 19, 13, "-"}, {gen, 23, 13, "-"},
                           {hq, 15, 3, "+"},    {hq, 19, 3, "-"},   {hq, 23, 3, "-"},
                           {hq, 46, 7, "GiGZ"}, {hq, 22, 8, "/24"}};
    for (const Fixed &f : fixed) {
        const std::vector<unsigned char> text = cp437_bytes(f.text);
        for (size_t i = 0; i < text.size(); ++i) {
            const Cell cell = f.pic.at(f.column + static_cast<int>(i), f.row);
            EXPECT_EQ(cell.glyph, text[i]) << f.text;
            EXPECT_EQ(cell.attr, kDarkGrey) << f.text;
        }
    }
}

} // namespace
} // namespace form_art
