// The viewer's pictures against their layout rules: every expectation is
// worked out from the rule (centring, columns, colours), not from the art.
#include "picture_view.h"
#include "relinfo_screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>

using pictures::PictureView;

namespace {

// Whole attribute bytes with the high four bits (background and blink) at zero, so one EXPECT_EQ
// against such a value checks foreground and background together.
enum : unsigned char {
    kBlue = 0x01,
    kMagenta = 0x05,
    kDarkGrey = 0x08,
    kLightBlue = 0x09,
    kLightCyan = 0x0B,
    kLightMagenta = 0x0D,
    kWhite = 0x0F,
};
// Code page bytes kept unsigned, so that they compare equal to what ch() returns; a plain char of
// 0xFA may be negative.
const unsigned char kDot = 0xFA, kFiller = 0x91, kTick = 0xFB;

// Mind the argument order of the view: ch() and attr() take the column first and then the row,
// while text(), utf8() and blank() take the row first and then a column range. Columns and rows
// count from 1.
const PictureView body(BODY, 80, 161), separator(SEPARATOR, 80, 1), status(STATUS, 80, 1),
    closing(CLOSING, 80, 3);

// Checks `text` at (row, col) and the attribute of its non-blank cells.
void expect_text(const PictureView &img, int row, int col, const std::string &text,
                 unsigned char attr) {
    // Stepping over the expected text makes an empty string check nothing. The cast is needed
    // because bytes above 0x7F, such as the dot, may be negative as char.
    for (size_t i = 0; i < text.size(); ++i) {
        int c = col + static_cast<int>(i);
        EXPECT_EQ(img.ch(c, row), static_cast<unsigned char>(text[i]))
            << "row " << row << " col " << c;
        // A blank shows no foreground, so its colour is free; background bits of blanks are
        // covered by the AllPictures test.
        if (!con::blank_glyph(img.ch(c, row))) {
            EXPECT_EQ(img.attr(c, row), attr) << "row " << row << " col " << c;
        }
    }
}

// Checks columns first..last, both included, by building the run as a string. With last == first -
// 1 the run is empty and passes, which callers use when a value fills its field (45..44, for
// instance). A smaller last would turn into a huge length in the cast to size_t.
void expect_run(const PictureView &img, int row, int first, int last, unsigned char ch,
                unsigned char attr) {
    expect_text(img, row, first,
                std::string(static_cast<size_t>(last - first + 1), static_cast<char>(ch)), attr);
}

// Rounds up for n >= 0: 55 gives 28, where plain division gives 27. It yields the larger left
// share wherever an odd cell has to go to the left.
int ceil_half(int n) {
    return (n + 1) / 2;
}

// Blanks before a centred text of length n.
int centred_lead(int n) {
    // A text of 75 leaves 5 blanks, of which 3 go before it and 2 after it.
    return ceil_half(80 - n);
}

// The text of a row without the blanks around it, and where it starts.
std::string trimmed(const PictureView &img, int row, int *first = nullptr) {
    // The bounds stop both scans on a blank row: a ends at 81, b stays at 80, the result is empty
    // and *first becomes 81, so a caller that expects a certain start column fails.
    int a = 1, b = 80;
    while (a <= 80 && con::blank_glyph(img.ch(a, row)))
        ++a;
    while (b >= a && con::blank_glyph(img.ch(b, row)))
        --b;
    if (first) *first = a;
    return a > b ? "" : img.text(row, a, b);
}

// Dates may write zero as 'o', which std::stoi does not read as a digit: "o3" has to become "03"
// before it is converted.
std::string lower_o_digits(std::string s) {
    std::replace(s.begin(), s.end(), 'o', '0');
    return s;
}

// Sweeps over all the pictures cell by cell, so that the other tests can skip the colour of blanks
// and still leave no stray background unnoticed.
TEST(AllPictures, NoBackgroundNoBlinkAndOnlyTheListedColours) {
    const std::set<unsigned char> colours = {kBlue,      kMagenta,   0x07,          kDarkGrey,
                                             kLightBlue, kLightCyan, kLightMagenta, kWhite};
    const std::vector<std::pair<const char *, PictureView>> all = {
        {"BODY", body},
        {"SEPARATOR", separator},
        {"STATUS", status},
        {"CLOSING", closing},
        {"HEADER", PictureView(HEADER, 80, 6)}};
    for (auto &[name, img] : all)
        for (int r = 1; r <= img.height; ++r)
            for (int c = 1; c <= 80; ++c) {
                // Checked on blanks as well, since a background would be visible there.
                EXPECT_EQ(img.attr(c, r) & 0xF0, 0) << name << " row " << r << " col " << c;
                if (!con::blank_glyph(img.ch(c, r))) {
                    EXPECT_TRUE(colours.count(img.attr(c, r)))
                        << name << " row " << r << " col " << c;
                }
            }
    // A row takes 80 cells of two bytes, character and attribute, hence 160 bytes. These sizes tie
    // the arrays to the heights given to the views by hand, so a picture that gains or loses a row
    // is noticed here.
    EXPECT_EQ(sizeof BODY, 161u * 160u);
    EXPECT_EQ(sizeof SEPARATOR, 160u);
    EXPECT_EQ(sizeof STATUS, 160u);
    EXPECT_EQ(sizeof CLOSING, 480u);
}

// The pieces fill the row exactly: 2 + 3 + 69 + 4 + 2 = 80. The rule is not symmetric, with three
// hyphens on the left and four on the right. Shared by the separator and by rows 1 and 3 of the
// closing picture.
void expect_rule(const PictureView &img, int row) {
    expect_run(img, row, 1, 2, kDot, kDarkGrey);
    expect_run(img, row, 3, 5, '-', kDarkGrey);
    expect_run(img, row, 6, 74, 0xC4, kDarkGrey);
    expect_run(img, row, 75, 78, '-', kDarkGrey);
    expect_run(img, row, 79, 80, kDot, kDarkGrey);
}

TEST(Separator, TwoDotsThreeHyphensLineFourHyphensTwoDots) {
    expect_rule(separator, 1);
}

TEST(Status, KeyHelpRow) {
    expect_text(status, 1, 1, "[", kBlue);
    expect_text(status, 1, 2, "\x18", kLightMagenta);
    expect_text(status, 1, 3, "|", kBlue);
    expect_text(status, 1, 4, "\x19", kLightMagenta);
    expect_text(status, 1, 5, "]", kBlue);
    // Fifteen characters, columns 6 to 20, so the dots start in 21.
    expect_text(status, 1, 6, "\xFASCR0LL\xFAUP|D0WN", kBlue);
    expect_run(status, 1, 21, 70, kDot, kBlue);
    expect_text(status, 1, 71, "[", kBlue);
    expect_text(status, 1, 72, "ESC", kLightMagenta);
    // The literal is split because a hex escape takes in as many hex digits as follow; unsplit,
    // the E of EXiT would become part of \xFA. The six characters end the row in column 80.
    expect_text(status, 1, 75,
                "]\xFA"
                "EXiT",
                kBlue);
}

TEST(Closing, CreditsLineBetweenTwoRules) {
    expect_rule(closing, 1);
    expect_rule(closing, 3);
    // Kept in a named string because the matches in m point into it and are read further down.
    const std::string row = closing.text(2);
    std::smatch m;
    // Groups: 1 is the handle, 2 the dots that fill the middle, 3 the whole number; group 4 only
    // serves the repetition inside 3. ASSERT ends the test here on a mismatch, since the code
    // below needs group 3.
    ASSERT_TRUE(std::regex_match(
        row, m,
        std::regex("\\[C0DED BY ([^ "
                   "^\\]\xFA]+)\\^QTX\\](\xFA+)\\[Qu0RTEX\\^WHQ\\^([0-9o]+(-[0-9o]+)+)\\]")))
        << closing.utf8(2);
    for (int c = 1; c <= 80; ++c) {
        unsigned char ch = closing.ch(c, 2);
        if (ch == ' ') continue;
        // The hyphens of the number are not punctuation here and take the light colour of the
        // digits.
        bool punctuation = ch == '[' || ch == ']' || ch == '^' || ch == kDot;
        EXPECT_EQ(closing.attr(c, 2), punctuation ? kBlue : kLightMagenta) << "col " << c;
    }
    // The number is the headquarters board's (the first board row).
    std::string whq = body.text(54, 27, 43), digits;
    for (char ch : whq)
        if (std::isdigit(static_cast<unsigned char>(ch)) || ch == 'o') digits += ch;
    std::string number = m[3];
    number.erase(std::remove(number.begin(), number.end(), '-'), number.end());
    EXPECT_EQ(number, digits);
}

// A banner takes three rows: row is its upper rule, the title stands in row + 1 and the lower rule
// in row + 2. The flag blue selects the blue pair of colours, otherwise the magenta pair.
struct Banner {
    int row;
    std::string title;
    bool blue;
};
// Keep the entries in picture order and let blue alternate from true; the test flips its own flag
// with each entry and compares.
const Banner kBanners[] = {
    {1, "R E L E A S E   i N F 0", true},
    {13, "G R 0 U P   N E W S", false},
    {25, "M E M B E R S", true},
    {48, "B 0 A R D S", false},
    {80, "G R E E T Z", true},
    {93, "R i L i Z", false},
    {158, "[ E 0 F ]", true},
};

TEST(Body, BannersAreCentredBetweenRulesInAlternatingColours) {
    bool blue = true;
    for (const auto &b : kBanners) {
        SCOPED_TRACE(b.title);
        EXPECT_EQ(b.blue, blue);
        blue = !blue;
        const unsigned char rule = b.blue ? kBlue : kMagenta,
                            title = b.blue ? kLightBlue : kLightMagenta;
        // Two of the 80 cells are the blanks around the title, so 78 - n remain for the '%' runs.
        // For n = 23 that is 55: left 28, blank in 29, title in 30 to 52, blank in 53, and 27
        // cells from 54 to 80.
        const int n = static_cast<int>(b.title.size());
        const int left = ceil_half(78 - n), right = (78 - n) / 2;
        for (int r : {b.row, b.row + 2}) {
            expect_text(body, r, 1, "==", rule);
            expect_run(body, r, 3, 78, '-', rule);
            expect_text(body, r, 79, "==", rule);
        }
        expect_run(body, b.row + 1, 1, left, '%', rule);
        EXPECT_EQ(body.ch(left + 1, b.row + 1), ' ');
        expect_text(body, b.row + 1, left + 2, b.title, title);
        EXPECT_EQ(body.ch(left + 2 + n, b.row + 1), ' ');
        expect_run(body, b.row + 1, left + n + 3, 80, '%', rule);
        // Checks the arithmetic of this test, not the picture: the parts must add up to a full
        // row.
        EXPECT_EQ(left + 1 + n + 1 + right, 80);
    }
    // The worked examples: an odd cell goes to the left.
    auto run_of = [](int row) {
        int n = 0;
        while (body.ch(n + 1, row) == '%')
            ++n;
        const unsigned char *start = BODY + con::cell_offset(80, 1, row);
        return std::pair{n,
                         static_cast<int>(std::count(start, start + con::row_bytes(80), '%')) - n};
    };
    EXPECT_EQ(run_of(2), std::pair(28, 27));
    EXPECT_EQ(run_of(26), std::pair(33, 32));
    EXPECT_EQ(run_of(159), std::pair(35, 34));
}

TEST(Body, BlankRowsOfTheRowMap) {
    // These include the row before each banner but the first, and the row after each banner's
    // lower rule except the last, where the closing line follows directly.
    for (int r : {4,  6,  11, 12, 16, 18, 21, 23, 24, 28, 46,  47,  51,
                  53, 66, 76, 77, 79, 83, 86, 91, 92, 96, 154, 155, 157})
        EXPECT_TRUE(body.blank(r)) << "row " << r << ": " << body.utf8(r);
}

// Label in column 5, ':' in 14, value field 16-44: value, a blank, fillers.
void expect_field(int row, const std::string &label, bool filled) {
    // Names the field in the failure messages of the checks below, including those made inside the
    // helpers.
    SCOPED_TRACE(label);
    expect_text(body, row, 5, label, kLightBlue);
    EXPECT_TRUE(body.blank(row, 5 + static_cast<int>(label.size()), 13));
    expect_text(body, row, 14, ": ", kLightBlue);
    // Moves c to the first filler, or to 45 if there is none. What lies before it is the value
    // with its blank.
    int c = 16;
    while (c <= 44 && body.ch(c, row) != kFiller) {
        if (!con::blank_glyph(body.ch(c, row))) {
            EXPECT_EQ(body.attr(c, row), kLightCyan) << "col " << c;
        }
        ++c;
    }
    // With c = 19 the value stands in 16 and 17 and the blank in 18, so a filled field needs a
    // value of at least two characters. Checking c - 1 and c - 2 makes sure that exactly one blank
    // separates value and fillers.
    if (filled) {
        EXPECT_GT(c, 18) << "a value, one blank, then fillers";
        EXPECT_FALSE(con::blank_glyph(body.ch(16, row)));
        EXPECT_EQ(body.ch(c - 1, row), ' ');
        EXPECT_FALSE(con::blank_glyph(body.ch(c - 2, row)));
    } else {
        EXPECT_EQ(c, 16) << "an empty field is 29 fillers";
    }
    // If the value and its blank reach column 44, c is 45 and this run is empty.
    expect_run(body, row, c, 44, kFiller, kBlue);
    EXPECT_TRUE(body.blank(row, 45, 48));
}

// Check boxes: '(' mark ')' label at the given columns, blanks between.
void expect_boxes(int row, const std::vector<std::pair<int, std::string>> &boxes,
                  const std::string &ticked) {
    // The first column not yet checked. It moves past each box, so boxes must be listed from left
    // to right: EXE in 49 ends in 54, which sets it to 55, and 55 to 58 must then be blank before
    // the box in 59.
    int end = 49;
    for (const auto &[col, label] : boxes) {
        SCOPED_TRACE(label);
        EXPECT_TRUE(body.blank(row, end, col - 1));
        expect_text(body, row, col, "(", kLightBlue);
        // At most the box whose label equals ticked has the tick; an empty ticked matches no
        // label, so all boxes must show the filler.
        if (label == ticked)
            expect_text(body, row, col + 1, "\xFB", kLightCyan);
        else
            expect_text(body, row, col + 1, "\x91", kBlue);
        expect_text(body, row, col + 2, ")" + label, kLightBlue);
        end = col + 3 + static_cast<int>(label.size());
    }
    EXPECT_TRUE(body.blank(row, end, 80));
}

TEST(Body, ReleaseInformationBlock) {
    expect_field(5, "NAME", true);
    // Fourteen characters from 49 to 62, so the date starts in 63 and its closing bracket is in
    // 71.
    expect_text(body, 5, 49, "RELEASE DATE [", kLightBlue);
    const std::string date = body.text(5, 63, 70);
    // Day and month may use 'o' for zero, and the year is 96 or 97.
    // WarnedMembersHaveNoRecentReleases reads the same eight cells as a date.
    EXPECT_TRUE(std::regex_match(date, std::regex("[0-3o][0-9o]/[01o][0-9o]/9[67]"))) << date;
    for (int c = 63; c <= 70; ++c)
        EXPECT_EQ(body.attr(c, 5), body.ch(c, 5) == '/' ? kLightBlue : kLightCyan) << c;
    expect_text(body, 5, 71, "]", kLightBlue);
    EXPECT_TRUE(body.blank(5, 72, 80));

    expect_field(7, "C0DER", true);
    expect_boxes(7, {{49, "EXE"}, {59, "PPE"}}, "PPE");
    expect_field(8, "C0MP0SER", false);
    expect_boxes(8, {{49, "XM"}, {59, "M0D"}, {69, "S3M"}}, "");
    expect_field(9, "DRAWER", false);
    expect_boxes(9, {{49, "ANSi"}, {59, "ASKIE"}, {69, "GFX"}}, "");
    expect_field(10, "WRITER", false);
    expect_boxes(10, {{49, "H"}, {54, "P"}, {59, "A"}, {64, "D"}, {69, "0THER"}}, "");
    for (int r : {5, 7, 8, 9, 10})
        EXPECT_TRUE(body.blank(r, 1, 4));
}

TEST(Body, NewsTextFromColumnThreeInMagenta) {
    for (int r : {17, 19, 20, 22}) {
        int first;
        std::string t = trimmed(body, r, &first);
        // A blank row fails here, because trimmed() then reports column 81. With at most 75
        // characters the text ends by column 77.
        EXPECT_EQ(first, 3) << "row " << r;
        EXPECT_LE(t.size(), 75u) << "row " << r;
        for (int c = 3; c < 3 + static_cast<int>(t.size()); ++c)
            if (!con::blank_glyph(body.ch(c, r))) {
                EXPECT_EQ(body.attr(c, r), kMagenta) << "row " << r << " col " << c;
            }
    }
}

TEST(Body, MembersWithRolesEndingInColumn75) {
    const std::regex role_re("(C0DER|C0MP0SER|WRiTER|C0URiER|I-NET "
                             "C0URiER)(/(C0DER|C0MP0SER|WRiTER|C0URiER|I-NET C0URiER))*");
    // The leading roles in order of first appearance, used to see that a group does not start
    // again later.
    std::vector<std::string> groups;
    int marked = 0;
    for (int r = 29; r <= 45; ++r) {
        SCOPED_TRACE("row " + std::to_string(r) + ": " + body.utf8(r));
        // From here on, indexes into row count from 0 and columns from 1: row[75] is column 76,
        // and an index found in row is also the number of the column before that cell.
        const std::string row = body.text(r);
        if (row[0] == '*') {
            EXPECT_EQ(body.attr(1, r), kWhite);
            ++marked;
        } else {
            EXPECT_EQ(row[0], ' ');
        }
        EXPECT_TRUE(body.blank(r, 2, 4));
        EXPECT_EQ(row[4], '[');
        // The first ']' ends the handle and the last '[' starts the role. If the role bracket were
        // absent, rfind would land on the handle's own '[' and the ASSERT_GT below would stop the
        // test before the substring is cut.
        size_t close = row.find(']', 5), open = row.rfind('[');
        ASSERT_NE(close, std::string::npos);
        ASSERT_GT(open, close + 1) << "a leader between handle and role";
        EXPECT_GT(close, 5u) << "a handle";
        EXPECT_EQ(row[75], ']');
        EXPECT_TRUE(body.blank(r, 77, 80));
        for (size_t c = close + 1; c < open; ++c)
            EXPECT_EQ(static_cast<unsigned char>(row[c]), kDot);
        const std::string role = row.substr(open + 1, 75 - open - 1);
        if (r == 29) {
            EXPECT_EQ(role, "PREZiDENT/F0UNDER/C0DER");
        } else if (r == 30) {
            EXPECT_EQ(role, "ViCE PREZiDENT/C0DER");
        } else {
            EXPECT_TRUE(std::regex_match(role, role_re)) << role;
            // Only the first role counts for the grouping; without a slash find() gives npos and
            // substr() takes the whole role.
            std::string first = role.substr(0, role.find('/'));
            // A role is looked up only when it differs from the previous row's. C0DER, C0DER,
            // C0MP0SER passes, but a further C0DER after that is found in the list and fails. Rows
            // 29 and 30 have fixed roles and stay out of the grouping.
            if (groups.empty() || groups.back() != first) {
                EXPECT_EQ(std::count(groups.begin(), groups.end(), first), 0)
                    << "members are grouped by role";
                groups.push_back(first);
            }
        }
        for (int c = 5; c <= 76; ++c) {
            // Turns the indexes into columns: the handle's ']' is in column close + 1 and the
            // role's '[' in open + 1. A three-letter handle stands in 6 to 8 with close = 8.
            // Brackets and dots count as not name and are darker.
            const bool name = (c > 5 && c < static_cast<int>(close) + 1) ||
                              (c > static_cast<int>(open) + 1 && c < 76);
            if (!con::blank_glyph(body.ch(c, r))) {
                EXPECT_EQ(body.attr(c, r), name ? kLightBlue : kBlue) << "col " << c;
            }
        }
    }
    EXPECT_GT(marked, 0) << "the legend explains the marks";
}

// Checks one board row from left to right. Tags of rows 55 to 65 are added to hq_tags, which the
// caller owns and inspects once the rows are done.
void expect_board(int r, std::set<std::string> &hq_tags) {
    SCOPED_TRACE("row " + std::to_string(r) + ": " + body.utf8(r));
    const std::string row = body.text(r);
    EXPECT_TRUE(row[0] == ' ' || (row[0] == '*' && body.attr(1, r) == kWhite));
    EXPECT_TRUE(body.blank(r, 2, 4));
    // Name left-aligned in 5-24, dots after it.
    int c = 5;
    // Advances c inside the check. Unlike expect_text(), this also checks the colour of blanks
    // within the name. A name that fills the field leaves c at 25 and the run of dots empty.
    while (c <= 24 && body.ch(c, r) != kDot)
        EXPECT_EQ(body.attr(c++, r), kLightMagenta);
    EXPECT_GT(c, 5);
    expect_run(body, r, c, 24, kDot, kMagenta);
    EXPECT_TRUE(body.blank(r, 25, 26));
    // The country code ends in column 30.
    const std::string code = row.substr(26, 4);
    EXPECT_TRUE(std::regex_match(code, std::regex("\\+\\+[0-9]{2}|\\+[0-9]{3}"))) << code;
    for (int k = 27; k <= 30; ++k)
        EXPECT_EQ(body.attr(k, r), body.ch(k, r) == '+' ? kMagenta : kLightMagenta);
    EXPECT_EQ(row[30], ' ');
    // Made-up numbers in the 555-o1xx form known from films, so that no
    // real line is printed.
    const std::string field = row.substr(31, 12);
    EXPECT_TRUE(std::regex_match(field, std::regex("(555 o1[0-9o]{2}|[A-Za-z]+) *"))) << field;
    EXPECT_FALSE(con::blank_glyph(static_cast<unsigned char>(field[0])));
    for (int k = 32; k <= 43; ++k)
        if (!con::blank_glyph(body.ch(k, r))) {
            EXPECT_EQ(body.attr(k, r), kLightMagenta);
        }
    EXPECT_EQ(row[43], ' ');
    EXPECT_TRUE(std::regex_match(row.substr(44, 3), std::regex("\\([0-9]\\)")));
    expect_text(body, r, 45, "(", kMagenta);
    EXPECT_EQ(body.attr(46, r), kLightMagenta);
    expect_text(body, r, 47, ")", kMagenta);
    EXPECT_TRUE(body.blank(r, 48, 49));
    // Sysop from 50, dots, the tag ending in 76.
    size_t open = row.rfind('[');
    EXPECT_EQ(row[75], ']');
    EXPECT_TRUE(body.blank(r, 77, 80));
    // The same scan for the sysop. As an index, open is also the column just before '[', so the
    // dots must run up to exactly there.
    c = 50;
    while (c <= 76 && body.ch(c, r) != kDot)
        EXPECT_EQ(body.attr(c++, r), kLightMagenta);
    EXPECT_GT(c, 50);
    expect_run(body, r, c, static_cast<int>(open), kDot, kMagenta);
    for (int k = static_cast<int>(open) + 1; k <= 76; ++k)
        EXPECT_EQ(body.attr(k, r), kMagenta);
    const std::string tag = row.substr(open, 76 - open);
    // The row decides the tag: 54 is the world headquarters, 55 to 65 are other headquarters, and
    // the later rows are distribution sites.
    if (r == 54) {
        EXPECT_EQ(tag, "[WHQ]");
    } else if (r <= 65) {
        EXPECT_TRUE(tag == "[iNT\xFA"
                           "CHQ]" ||
                    std::regex_match(tag, std::regex("\\[[A-Za-z0-9]{2}HQ\\]")))
            << tag;
        hq_tags.insert(tag);
    } else
        EXPECT_EQ(tag, "[DiST]");
}

TEST(Body, WebPageBoardsAndTheirLegend) {
    // The address centred in 5-76 between two leaders, the odd cell left.
    EXPECT_TRUE(body.blank(52, 1, 4));
    EXPECT_TRUE(body.blank(52, 77, 80));
    int first = 5, last = 76;
    // Each scan ends at the first cell that is not a dot, so the row must hold an address.
    while (body.ch(first, 52) == kDot)
        ++first;
    while (body.ch(last, 52) == kDot)
        --last;
    // The address and both leaders share the 72 cells from 5 to 76. An address of 21 leaves 51: 26
    // dots before it and 25 after it.
    const int n = last - first + 1, left = first - 5, right = 76 - last;
    EXPECT_GT(n, 8);
    EXPECT_EQ(left, ceil_half(72 - n));
    EXPECT_EQ(right, (72 - n) / 2);
    for (int c = 5; c <= 76; ++c)
        EXPECT_EQ(body.attr(c, 52), c < first || c > last ? kMagenta : kLightMagenta);
    EXPECT_EQ(body.text(52, first, last).find(' '), std::string::npos);

    std::set<std::string> hq_tags;
    for (int r = 54; r <= 65; ++r)
        expect_board(r, hq_tags);
    for (int r = 67; r <= 75; ++r)
        expect_board(r, hq_tags);
    // A set counts 0 or 1, so this asks whether the tag occurs at all, not whether it occurs in a
    // single row.
    EXPECT_EQ(hq_tags.count("[iNT\xFA"
                            "CHQ]"),
              1u);

    // Forty-one characters, columns 5 to 45. This line explains the '*' in column 1 of the member
    // and board rows.
    expect_text(body, 78, 5, "(*) Inactivity warning, call the WHQ ASAP", kWhite);
    EXPECT_TRUE(body.blank(78, 1, 4));
    EXPECT_TRUE(body.blank(78, 46, 80));
}

TEST(Body, GreetingsCentredNamesJoinedBySlashes) {
    for (int r : {84, 85, 87, 88, 89, 90}) {
        int first;
        std::string t = trimmed(body, r, &first);
        ASSERT_FALSE(t.empty()) << "row " << r;
        EXPECT_EQ(first - 1, centred_lead(static_cast<int>(t.size()))) << "row " << r;
        // Blanks may occur inside a name but not next to a slash, and a row needs at least two
        // names to have a slash at all.
        EXPECT_EQ(t.find(" /"), std::string::npos);
        EXPECT_EQ(t.find("/ "), std::string::npos);
        EXPECT_NE(t.find('/'), std::string::npos);
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i] != ' ') {
                EXPECT_EQ(body.attr(first + static_cast<int>(i), r), kBlue);
            }
    }
}

// Builds a number that sorts like the date: "o3/12/96" gives 961203. It is good for comparing
// only; for a distance in days use day_number().
int date_key(const std::string &d) { // "DD/MM/YY" with 'o' for zero
    std::string s = lower_o_digits(d);
    return std::stoi(s.substr(6, 2)) * 10000 + std::stoi(s.substr(3, 2)) * 100 +
           std::stoi(s.substr(0, 2));
}

// Title or handle cells: light magenta; a hyphen or '&' may take the leader's colour.
void expect_words(int r, int first, int last) {
    // Both ends are included. Hyphen and '&' are accepted in either colour, other visible
    // characters only in the light one.
    for (int c = first; c <= last; ++c) {
        unsigned char ch = body.ch(c, r);
        if (con::blank_glyph(ch)) continue;
        if (ch == '-' || ch == '&') {
            EXPECT_TRUE(body.attr(c, r) == kLightMagenta || body.attr(c, r) == kMagenta);
        } else
            EXPECT_EQ(body.attr(c, r), kLightMagenta) << "row " << r << " col " << c;
    }
}

// From the end of the title: leader, '(' handles ')' with ')' in 64, date in 67-76.
void expect_release_tail(int r, int title_col) {
    const std::string row = body.text(r);
    // A failing ASSERT leaves only this helper; the calling test goes on with its own checks.
    ASSERT_EQ(row[63], ')');
    // Starts just left of the ')' at index 63, so it finds the nearest '(' before the handles even
    // if the title has parentheses too.
    size_t open = row.rfind('(', 62);
    ASSERT_NE(open, std::string::npos);
    EXPECT_GT(62 - static_cast<int>(open), 0) << "a handle";
    int lead = static_cast<int>(open); // 1-based column before '('
    // Walks back over the dots from the cell before '(' to the last cell of the title. With '(' in
    // column 51, lead is 50 and the handles take 52 to 63.
    int title_end = lead;
    while (body.ch(title_end, r) == kDot)
        --title_end;
    EXPECT_LT(title_end, lead) << "a leader before the handles";
    EXPECT_GE(title_end, title_col) << "a title";
    expect_words(r, title_col, title_end);
    expect_run(body, r, title_end + 1, lead, kDot, kMagenta);
    expect_text(body, r, lead + 1, "(", kMagenta);
    expect_words(r, lead + 2, 63);
    expect_text(body, r, 64, ")", kMagenta);
    EXPECT_TRUE(body.blank(r, 65, 66));
    const std::string date = row.substr(66, 10);
    EXPECT_TRUE(std::regex_match(date, std::regex("\\[[0-3o][0-9o]/[01o][0-9o]/9[67]\\]"))) << date;
    for (int c = 67; c <= 76; ++c)
        EXPECT_EQ(body.attr(c, r), kMagenta);
    EXPECT_TRUE(body.blank(r, 77, 80));
}

TEST(Body, ReleaseListColumns) {
    const std::set<std::string> kinds = {"EXE", "PPE", "TXT", "GFX", "XM", "S3M"};
    int releases = 0, two_row = 0, long_tags = 0, ticks = 0, last_date = 0;
    // A title on two rows advances r a second time in the body, so one pass handles one release,
    // not one row.
    for (int r = 97; r <= 153; ++r) {
        SCOPED_TRACE("row " + std::to_string(r) + ": " + body.utf8(r));
        const std::string row = body.text(r);
        ++releases;
        EXPECT_TRUE(body.blank(r, 1, 2));
        EXPECT_TRUE(body.blank(r, 4, 4));
        if (body.ch(3, r) == kTick) {
            EXPECT_EQ(body.attr(3, r), kLightCyan);
            ++ticks;
        } else
            EXPECT_EQ(row[2], ' ');
        // Twelve cells, 5 to 16: the prefix, up to four characters and the extension fill them
        // exactly, and shorter names are padded with blanks.
        const std::string file = row.substr(4, 12);
        EXPECT_TRUE(std::regex_match(file, std::regex("QTX-[0-9A-Za-z]{1,4}\\.Z[iI]P *"))) << file;
        expect_words(r, 5, 16);
        EXPECT_TRUE(body.blank(r, 17, 19));
        expect_text(body, r, 20, "[", kMagenta);
        size_t close = row.find(']', 20);
        ASSERT_NE(close, std::string::npos);
        const std::string kind = row.substr(20, close - 20);
        // A three-letter tag takes 21 to 23, its bracket 24 and a blank 25, so the title starts in
        // 26. The nine characters of a double tag end in 29, the bracket is in 30 and the title
        // moves to 32.
        int title_col = 26;
        if (kind.find('/') != std::string::npos) {
            ++long_tags;
            EXPECT_EQ(kind.size(), 9u) << "the long tag pushes the title six cells on";
            title_col = 32;
        } else {
            EXPECT_TRUE(kinds.count(kind)) << kind;
        }
        expect_words(r, 21, static_cast<int>(close));
        expect_text(body, r, static_cast<int>(close) + 1, "]", kMagenta);
        EXPECT_TRUE(body.blank(r, static_cast<int>(close) + 2, title_col - 1));
        EXPECT_FALSE(con::blank_glyph(body.ch(title_col, r)));
        bool continued = false;
        // Only the row with the handles has ')' in column 64, so its absence marks the first row
        // of a long title.
        if (row[63] != ')') {
            // A title too long for one row goes on in the next.
            ++two_row;
            int end = 80;
            while (con::blank_glyph(body.ch(end, r)))
                --end;
            expect_words(r, title_col, end);
            // Keeps the step to the next row inside the list.
            ASSERT_LT(r, 153);
            ++r;
            SCOPED_TRACE("continued in row " + std::to_string(r));
            EXPECT_TRUE(body.blank(r, 1, 25));
            continued = true;
        }
        // A continuation starts in column 26 whatever the tag of its first row. By now r is the
        // row with handles and date, which the date check below relies on.
        expect_release_tail(r, continued ? 26 : title_col);
        int d = date_key(body.text(r, 68, 75));
        // Equal dates are allowed.
        EXPECT_GE(d, last_date) << "oldest first";
        last_date = d;
    }
    // The list has 57 rows, 97 to 153, and one release takes two of them.
    EXPECT_EQ(releases, 56);
    EXPECT_EQ(two_row, 1);
    EXPECT_EQ(long_tags, 1);
    EXPECT_GT(ticks, 0);
}

// Handles, roles, board names and release titles write the letter O as the
// digit 0 (news, greetings and the web address are free text).
TEST(Body, StyledNamesWriteTheLetterOAsZero) {
    struct Rows {
        int first, last, from_col, to_col;
    };
    // Searches for the capital letter only. Release rows stop at column 64, before the date, and
    // the range 54 to 75 takes in the blank row 66.
    for (const Rows &rows : {Rows{29, 45, 5, 76}, Rows{54, 75, 5, 76}, Rows{97, 153, 5, 64}})
        for (int r = rows.first; r <= rows.last; ++r)
            EXPECT_EQ(body.text(r, rows.from_col, rows.to_col).find('O'), std::string::npos)
                << "row " << r << ": " << body.utf8(r);
}

// The days since 1 January 1996 of a "DD/MM/YY" date, for comparing dates.
int day_number(const std::string &d) {
    // Days before each month in a year without a leap day; the month must be 1 to 12, as it is the
    // index.
    static const int kMonthStart[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const std::string s = lower_o_digits(d);
    const int day = std::stoi(s.substr(0, 2)), month = std::stoi(s.substr(3, 2)),
              year = 1900 + std::stoi(s.substr(6, 2));
    // Adds the leap day of 1996 to dates after that February: "o1/o3/96" gives 59 + 1 = 60 and
    // "o1/o1/97" gives 365 + 1 = 366. This holds for 1996 to 1999, with no other leap day in
    // between.
    const bool leap_day_passed = year > 1996 || month > 2;
    return (year - 1996) * 365 + kMonthStart[month - 1] + day - 1 + (leap_day_passed ? 1 : 0);
}

// A member warned for inactivity has released nothing in the two months
// before this release information.
TEST(Body, WarnedMembersHaveNoRecentReleases) {
    std::vector<std::string> warned;
    for (int r = 29; r <= 45; ++r)
        if (body.ch(1, r) == '*') {
            const std::string row = body.text(r);
            // The handle without its brackets: the '[' is at index 4, so it starts at 5.
            warned.push_back(row.substr(5, row.find(']') - 5));
        }
    // Without a warned member the loop below would pass without checking anything.
    ASSERT_FALSE(warned.empty());
    const int info_day = day_number(body.text(5, 63, 70));
    for (int r = 97; r <= 153; ++r) {
        if (body.ch(64, r) != ')') continue; // the first row of a two-row title
        const std::string row = body.text(r);
        const size_t open = row.rfind('(', 62);
        const std::string authors = row.substr(open + 1, 63 - open - 1);
        for (const std::string &handle : warned)
            if (authors.find(handle) != std::string::npos) {
                // At least 61 days must lie between the two dates; exactly 60 fails.
                EXPECT_GT(info_day - day_number(body.text(r, 68, 75)), 60)
                    << handle << " in row " << r << ": " << body.utf8(r);
            }
    }
}

TEST(Body, TickLegendAndClosingLineCentred) {
    int first;
    std::string t = trimmed(body, 156, &first);
    EXPECT_EQ(first - 1, centred_lead(static_cast<int>(t.size())));
    std::smatch m;
    ASSERT_TRUE(
        std::regex_match(t, m, std::regex("\xFB = (.+), Qu0RTEX'S MUSiC QUALiTY SUB-LABEL")))
        << body.utf8(156);
    // The tick, a blank, '=' and another blank come before the name, hence the 4. The matches in m
    // point into t, so they must be used before t is assigned again below.
    const int name_first = first + 4, name_last = name_first + static_cast<int>(m[1].length()) - 1;
    for (int c = first; c < first + static_cast<int>(t.size()); ++c) {
        if (con::blank_glyph(body.ch(c, 156))) continue;
        bool cyan = c == first || (c >= name_first && c <= name_last);
        EXPECT_EQ(body.attr(c, 156), cyan ? kLightCyan : kMagenta) << "col " << c;
    }

    t = trimmed(body, 161, &first);
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(first - 1, centred_lead(static_cast<int>(t.size())));
    EXPECT_NE(t.find("QTX"), std::string::npos) << "signed with the group tag";
    for (int c = first; c < first + static_cast<int>(t.size()); ++c)
        if (!con::blank_glyph(body.ch(c, 161))) {
            EXPECT_EQ(body.attr(c, 161), kLightCyan);
        }
}

TEST(Header, LogoBetweenFlanksInItsColours) {
    const PictureView header(HEADER, 80, 6);
    EXPECT_EQ(sizeof HEADER, 960u);
    int bullets = 0, twos = 0;
    for (int r = 1; r <= 6; ++r) {
        SCOPED_TRACE("row " + std::to_string(r) + ": " + header.utf8(r));
        // Rows 2 and 6 have '=' at the sides and rows 3 to 5 have '%'; row 1 has none, which the 0
        // stands for.
        const unsigned char flank = r == 2 || r == 6 ? '=' : r >= 3 ? '%' : 0;
        const unsigned char flank_attr = flank == '=' ? kBlue : kLightBlue;
        int left = 0, right = 0;
        if (flank) {
            // Both loops count the flank and check its colour in one step. The left one increments
            // before reading and the right one after, so each reads the attribute of the very cell
            // its condition has tested.
            while (header.ch(left + 1, r) == flank)
                EXPECT_EQ(header.attr(++left, r), flank_attr);
            while (header.ch(80 - right, r) == flank)
                EXPECT_EQ(header.attr(80 - right++, r), flank_attr);
            EXPECT_GE(left, 3);
            EXPECT_LE(left, 5);
            // The right flank has at least 5 cells with '=' and at least 4 with '%'.
            EXPECT_GE(right, 5 - (flank == '%'));
            EXPECT_LE(right, 7);
            if (flank == '%') {
                EXPECT_EQ(header.ch(left + 1, r), ' ');
                EXPECT_EQ(header.ch(80 - right, r), ' ');
            }
        } else {
            EXPECT_TRUE(header.blank(r, 1, 4));
            EXPECT_TRUE(header.blank(r, 76, 80));
        }
        // What is left between the flanks is the logo. In row 1 both counts are 0, so the whole
        // row is looked at.
        for (int c = left + 1; c <= 80 - right; ++c) {
            unsigned char ch = header.ch(c, r);
            if (con::blank_glyph(ch)) continue;
            EXPECT_GE(c, 5);
            EXPECT_LE(c, 75);
            EXPECT_EQ(header.attr(c, r), kLightMagenta) << "col " << c;
            // Adds 1 when the comparison is true; the totals are checked after the last row.
            bullets += ch == 0xF9;
            twos += ch == 0xFD;
            // Apart from these two code page glyphs the logo may use only printable ASCII.
            EXPECT_TRUE(ch == 0xF9 || ch == 0xFD || (ch > 0x20 && ch < 0x7F)) << "col " << c;
        }
    }
    EXPECT_EQ(bullets, 4);
    EXPECT_EQ(twos, 1);
}

} // namespace
