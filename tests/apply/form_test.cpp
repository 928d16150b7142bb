// The field editor, the questions of every form against its pictures, and
// the saved file of each role from a scripted run.
#include "console.h"
#include "harness.h"
#include "screens.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace harness;
using namespace std::string_literals;

namespace {

// An answer cell with nothing typed in it holds this byte, in the pictures as well as after
// input() has drawn its field, so an empty field is saved as a run of them.
const unsigned char kDot = 0xFA;

// ------------------------------------------------------------ field editor

struct Field {
    // Column and row are screen positions counted from 1 and name the field's first cell; the
    // field runs to the right on that one row.
    int column, row, cells;
};
// edit_one_field() takes no arguments, so the test sets the field here before each run.
Field g_field;
int g_next_key; // the key byte read after the field returned, -1 if none

// Runs input() on a screen prepared to show stray writes: rows 7 to 9 are full of Q in colour 3,
// so a cell changed outside the field differs in character or colour. The one getch() afterwards
// shows which byte, if any, the field left unread.
int edit_one_field() {
    textmode(C80);
    gotoxy(1, 7);
    textcolor(3);
    cprintf("%s", std::string(80, 'Q').c_str()); // a row above, one in and one below
    cprintf("%s", std::string(80, 'Q').c_str());
    cprintf("%s", std::string(80, 'Q').c_str());
    // Neither this colour nor the 3 above is the 0x0B the tests expect in the field, so that
    // colour has to come from input() itself.
    textcolor(7);
    gotoxy(g_field.column, g_field.row);
    input(g_field.cells);
    // Set before the call, so that -1 stands when the script has no key left to give.
    g_next_key = -1;
    g_next_key = getch();
    return 0;
}

// Each case runs the editor alone on a fresh script and checks the field's cells, the byte left
// for the next reader, the bells and the untouched surroundings.
TEST(FieldEditor, Keys) {
    struct Case {
        const char *what;
        int cells;
        Bytes keys;
        std::string shown; // the field's cells afterwards
        // A field ends itself when its last cell is filled, so a key after that is left over: with
        // 2 cells, "abc" shows "ab" and leaves 'c'.
        int next_key;      // what the next reader gets, -1 for nothing
        int bells;
    };
    const std::string dots5(5, '\xFA');
    // Strings holding a zero byte need the s suffix, or they would end at that byte. The literals
    // around \x07 and \xFA are split before a 'b' because 'b' is a hex digit and would be read as
    // part of the escape.
    const Case cases[] = {
        {"Enter on an empty field", 5, kEnter, dots5, -1, 0},
        {"Esc on an empty field", 5, kEsc, dots5, -1, 0},
        {"typing ends at Enter", 5, keys("ab\r"), "ab\xFA\xFA\xFA", -1, 0},
        {"the last cell ends the field", 2, keys("abc"), "ab", 'c', 0},
        {"one cell, one key", 1, keys("Z\r"), "Z", '\r', 0},
        {"Backspace at the first cell does nothing", 5, keys("\bX\r"), "X\xFA\xFA\xFA\xFA", -1, 0},
        {"Backspace clears the last typed cell", 5, keys("abc\bZ\r"), "abZ\xFA\xFA", -1, 0},
        {"two Backspaces", 5, keys("abc\b\bZ\r"), "aZ\xFA\xFA\xFA", -1, 0},
        {"Ctrl+G skips a cell with a bell", 5,
         keys("a\x07"
              "b\r"),
         "a\xFA"
         "b\xFA\xFA",
         -1, 1},
        {"Ctrl+J skips a cell", 5, keys("a\nb\r"),
         "a\xFA"
         "b\xFA\xFA",
         -1, 0},
        {"a two-byte key fills two cells", 5, keys("a") + kUp + kEnter, "a\0H\xFA\xFA"s, -1, 0},
        {"a two-byte key in the last cell", 2, keys("a") + ext(pckeys::kF1), "a\0"s, ';', 0},
        {"other control bytes are stored", 3, Bytes{1, 31, 0xFF}, "\x01\x1F\xFF", -1, 0},
    };
    for (const Case &c : cases) {
        g_field = {20, 8, c.cells};
        headless::reset();
        headless::keys_at(0, c.keys);
        harness::run(edit_one_field);
        const con::Screen &s = final_screen();
        std::string shown;
        for (int x = 20; x < 20 + c.cells; ++x) {
            shown += static_cast<char>(s.ch(x, 8));
            // Every cell of the field must be lit, including those no key reached.
            EXPECT_EQ(s.attr(x, 8), 0x0B) << c.what << " column " << x;
        }
        EXPECT_EQ(shown, c.shown) << c.what;
        EXPECT_EQ(g_next_key, c.next_key) << c.what;
        EXPECT_EQ(headless::bells(), c.bells) << c.what;
        // Nothing outside the field changes: not the row's other cells, not
        // the rows above and below (Ctrl+J only moves the cursor).
        for (int y = 7; y <= 9; ++y)
            for (int x = 1; x <= 80; ++x) {
                // The field's own cells were checked above; for 5 cells these are columns 20 to 24
                // of row 8.
                if (y == 8 && x >= 20 && x < 20 + c.cells) continue;
                // ASSERT stops the whole test at the first stray cell, so an editor that wiped the
                // screen does not report hundreds of cells; the later cases are then not run.
                ASSERT_EQ(s.ch(x, y), 'Q') << c.what << " at " << x << "," << y;
                ASSERT_EQ(s.attr(x, y), 0x03) << c.what << " at " << x << "," << y;
            }
    }
}

// The keys come at three separate times, so the editor has to wait before each group, and every
// wait leaves a frame with the cursor where the user would see it.
TEST(FieldEditor, CursorWaitsOnTheNextCellAndBackspaceReturnsToIt) {
    g_field = {30, 8, 6};
    headless::reset();
    // Both letters fall due together, so the second is read without a wait and no frame shows the
    // cursor between them.
    headless::keys_at(10, keys("ab"));
    headless::keys_at(20, keys("\b"));
    headless::keys_at(30, kEnter);
    harness::run(edit_one_field);
    std::vector<std::pair<int, int>> waits;
    for (const headless::Frame &f : headless::frames())
        if (f.why == headless::Shown::kKeyWait)
            waits.push_back({f.screen.cursor_x, f.screen.cursor_y});
    // Field drawn, then after "ab", then after Backspace; then the next reader.
    ASSERT_GE(waits.size(), 3u);
    EXPECT_EQ(waits[0], std::make_pair(30, 8));
    // Two cells on from column 30; Backspace then moves the cursor back to 31, the cell of the "b"
    // it cleared.
    EXPECT_EQ(waits[1], std::make_pair(32, 8));
    EXPECT_EQ(waits[2], std::make_pair(31, 8));
}

// ------------------------------------------------------------ the forms

struct Role {
    // A form is two pictures, one above the other: GEN gives rows 1 to upper_rows, and `lower`
    // gives the rows from lower_top down to 23. The two must meet, so lower_top is upper_rows + 1.
    int number; // in the role menu
    const char *file;
    int upper_rows;
    const unsigned char *lower;
    int lower_top;
    bool asks_bbs;
};

// In menu order, so a role's index here is its number less 1. The bulletin-board question sits on
// row 11: the first four roles keep that row of GEN, while HQ_DIST covers it for the last two,
// which therefore have asks_bbs false.
const Role kRoles[] = {
    {1, "COURIER.QTX", 16, COURIER, 17, true}, {2, "COMPOSER.QTX", 16, COMPOSE, 17, true},
    {3, "ARTIST.QTX", 16, ARTIST, 17, true},   {4, "CODER.QTX", 16, CODER, 17, true},
    {5, "HQ.QTX", 10, HQ_DIST, 11, false},     {6, "DIST.QTX", 10, HQ_DIST, 11, false},
};

// Screen rows 1-23 as the role's pictures draw them.
std::vector<unsigned char> form_picture(const Role &r) {
    // The size covers 23 rows only; rows 24 and 25 are not part of the picture, and row 25 carries
    // the save question.
    std::vector<unsigned char> cells(rect_bytes(1, 1, 80, 23));
    std::memcpy(cells.data(), GEN, rect_bytes(1, 1, 80, r.upper_rows));
    // Copies 7 rows when the lower picture starts at row 17 and 13 rows when it starts at 11, in
    // both cases up to the end of the buffer.
    std::memcpy(cells.data() + con::cell_offset(80, 1, r.lower_top), r.lower,
                rect_bytes(1, r.lower_top, 80, 23));
    return cells;
}

// A cell is two bytes, the character and then its colour; x and y count from 1.
unsigned char pic_ch(const std::vector<unsigned char> &p, int x, int y) {
    return p[con::cell_offset(80, x, y)];
}
unsigned char pic_attr(const std::vector<unsigned char> &p, int x, int y) {
    return p[con::cell_offset(80, x, y) + 1];
}

// The role menu opens with role 1 lit, so role 4 takes three Downs before the last Enter and role
// 1 takes none.
Bytes to_role(const Role &r) {
    return keys("x") + kEnter + repeat(kDown, r.number - 1) + kEnter;
}

// Tells a wait inside the form from one at the save question: that question is written from column
// 1 of row 25, which is still blank while fields are being asked.
bool in_form(const headless::Frame &f) {
    return f.screen.mode == C80 && f.screen.cursor_type == _NORMALCURSOR &&
           f.screen.ch(1, 25) == ' ';
}

// Every field of the form in the order it is asked, found from what the
// program drew: each key wait shows one more field lit in the answer colour,
// with the cursor on its first cell.
std::vector<Field> asked_fields(const Role &r) {
    // Starts as the bare picture and after each wait becomes the screen just seen, so that only
    // cells lit since the previous wait count towards the current field.
    std::vector<unsigned char> before = form_picture(r);
    std::vector<Field> out;
    for (const headless::Frame &f : headless::frames()) {
        if (f.why != headless::Shown::kKeyWait || !in_form(f)) continue;
        // The cursor gives the first cell, and the length is counted from the lit cells below. A
        // second wait in the same field would add an entry of 0 cells, so the caller's script must
        // end each field with a single key.
        Field field{f.screen.cursor_x, f.screen.cursor_y, 0};
        for (int y = 1; y <= 23; ++y)
            for (int x = 1; x <= 80; ++x) {
                bool lit_now = f.screen.attr(x, y) == 0x0B;
                bool lit_before = pic_attr(before, x, y) == 0x0B;
                if (lit_now && !lit_before) {
                    EXPECT_EQ(y, field.row) << r.file << " stray cell " << x << "," << y;
                    // The scan goes left to right, so the next lit cell must be the one right
                    // after those counted: with the cursor at 20 and three cells counted, only
                    // column 23 passes.
                    EXPECT_EQ(x, field.column + field.cells)
                        << r.file << " gap at " << x << "," << y;
                    field.cells++;
                }
            }
        out.push_back(field);
        // Copies as much as `before` holds, which leaves rows 24 and 25 out of the comparison.
        std::memcpy(before.data(), f.screen.cells, before.size());
    }
    return out;
}

// Walks each form with empty answers and compares the fields found on the screen with the picture
// in both directions: each field covers only answer cells, no cell is asked twice, and no answer
// cell is left over.
TEST(Forms, EveryQuestionFillsOneBracketOfThePicture) {
    // Eight general fields, the bulletin-board question, seven board fields and the role's own;
    // the last two roles have eight general fields and 14 of their own. The courier thus comes to
    // 22 and the composer to 18.
    const int expected_count[] = {8 + 1 + 7 + 6, 8 + 1 + 7 + 2, 8 + 1 + 7 + 2,
                                  8 + 1 + 7 + 4, 8 + 14,        8 + 14};
    for (const Role &r : kRoles) {
        TempDir dir;
        headless::reset();
        headless::keys_at(0, to_role(r));
        // An Enter for every field, y at the bulletin-board question, n at the end.
        Bytes form = repeat(kEnter, 8);
        if (r.asks_bbs) form = form + keys("y");
        // Thirty Enters are more than any form still needs. The courier has 13 fields left after
        // the question, so 17 Enters reach the save question, which ignores them and waits for the
        // n.
        form = form + repeat(kEnter, 30) + keys("n");
        // One key every 10 ms, starting long after the menus, so the program waits once at each
        // field; asked_fields() counts those waits.
        for (size_t i = 0; i < form.size(); ++i)
            headless::key_at(10000 + 10 * static_cast<long long>(i), form[i]);
        harness::run(apply_main);

        std::vector<Field> fields = asked_fields(r);
        // ASSERT, because the checks below index fields[8] and rely on a complete list.
        ASSERT_EQ(static_cast<int>(fields.size()), expected_count[r.number - 1]) << r.file;
        std::vector<unsigned char> pic = form_picture(r);
        std::set<std::pair<int, int>> asked;
        for (size_t i = 0; i < fields.size(); ++i) {
            const Field &f = fields[i];
            SCOPED_TRACE(std::string(r.file) + " field " + std::to_string(i + 1) + " at " +
                         std::to_string(f.column) + "," + std::to_string(f.row));
            ASSERT_GE(f.cells, 1);
            if (i > 0) {
                // Row before column gives reading order: column 16 of row 13 comes before column
                // 20 of row 13, and both come before column 15 of row 14.
                auto prev = std::make_tuple(fields[i - 1].row, fields[i - 1].column);
                EXPECT_LT(prev, std::make_tuple(f.row, f.column)) << "asked out of order";
            }
            // Not every field has brackets of its own. The groups on row 13 share a separator:
            // three cells from column 16 and the next group from column 20 leave only column 19
            // between them, which closes one and opens the other.
            unsigned char open = pic_ch(pic, f.column - 1, f.row);
            unsigned char close = pic_ch(pic, f.column + f.cells, f.row);
            EXPECT_TRUE(open == '[' || open == '+' || open == '-') << "opens after " << int(open);
            EXPECT_TRUE(close == ']' || close == '-' || close == 'G' || close == '/')
                << "closes before " << int(close);
            for (int x = f.column; x < f.column + f.cells; ++x) {
                EXPECT_EQ(pic_ch(pic, x, f.row), kDot);
                EXPECT_EQ(pic_attr(pic, x, f.row), 0x03);
                // insert() reports false for a cell already in the set, which catches two fields
                // that overlap.
                EXPECT_TRUE(asked.insert({x, f.row}).second) << "asked twice";
            }
        }
        if (r.asks_bbs) {
            // The ninth field, after the eight general ones, must be the question itself;
            // otherwise the y in the script would have gone into some other field.
            EXPECT_EQ(fields[8].column, 27);
            EXPECT_EQ(fields[8].row, 11);
        }
        // And no answer cell of the picture is left out.
        for (int y = 1; y <= 23; ++y)
            for (int x = 1; x <= 80; ++x)
                if (pic_ch(pic, x, y) == kDot && pic_attr(pic, x, y) == 0x03) {
                    EXPECT_TRUE(asked.count({x, y})) << r.file << " never asks " << x << "," << y;
                }

        // "n" at the end: shown for 1000 ms, no file.
        const headless::Frame *nope = nullptr;
        for (const headless::Frame &f : headless::frames())
            if (headless::row_text(f.screen, 25).rfind("SAVE APPLY F0RM (Y/N)? N0PE", 0) == 0) {
                nope = &f;
                break;
            }
        ASSERT_NE(nope, nullptr) << r.file;
        EXPECT_EQ(nope->why, headless::Shown::kDelay);
        // "SAVE APPLY F0RM (Y/N)? " takes 23 columns, so column 24 is the first letter of the
        // answer, shown in the answer colour.
        EXPECT_EQ(nope->screen.attr(24, 25), 0x0B);
        const headless::Frame &menu = last_frame();
        // The last frame is the role menu, drawn as soon as the delay is over, so the difference
        // in virtual time is the delay itself.
        EXPECT_EQ(menu.at_ms - nope->at_ms, 1000) << r.file;
        // The courier is lit again whichever role was just filled in.
        EXPECT_EQ(lit_role_item(menu.screen), 1) << r.file;
        EXPECT_TRUE(dir.entries().empty()) << r.file;
    }
}

// Feeds wrong keys one at a time and checks that the question waits again after each with the
// screen unchanged, until N is taken.
TEST(Forms, BulletinBoardQuestionWaitsForYesOrNoWithoutEcho) {
    const Role &courier = kRoles[0];
    TempDir dir;
    headless::reset();
    headless::keys_at(0, to_role(courier) + repeat(kEnter, 8));
    // Eight bytes, as F3 arrives as a zero and a scan code, and the question must refuse both of
    // them. Only the last byte is an answer.
    Bytes junk = kEnter + kEsc + keys("7q ") + ext(pckeys::kF3) + keys("N");
    for (size_t i = 0; i < junk.size(); ++i)
        headless::key_at(10000 + 10 * static_cast<long long>(i), junk[i]);
    harness::run(apply_main);
    int waits = 0;
    const headless::Frame *first = nullptr;
    for (const headless::Frame &f : headless::frames()) {
        if (f.why != headless::Shown::kKeyWait || !in_form(f)) continue;
        // Waits before the cursor reaches the question belong to the general fields and are
        // skipped; the first wait elsewhere after that means the question was answered.
        if (f.screen.cursor_x != 27 || f.screen.cursor_y != 11) {
            if (first) break;
            continue;
        }
        if (!first) first = &f;
        waits++;
        // Compares all 25 rows with the first wait, so an echo or a message anywhere on the screen
        // would fail.
        EXPECT_EQ(std::memcmp(f.screen.cells, first->screen.cells, rect_bytes(1, 1, 80, 25)), 0);
        EXPECT_EQ(f.screen.ch(27, 11), kDot);
        EXPECT_EQ(f.screen.attr(27, 11), 0x0B);
    }
    // There is one wait before each byte, the N included, so the counts match only if no earlier
    // byte ended the question.
    EXPECT_EQ(waits, static_cast<int>(junk.size()));
    // The answer stands as a capital, and the board block was never drawn.
    const con::Screen &s = final_screen();
    EXPECT_EQ(s.ch(27, 11), 'N');
    // The first cell of the board block still has the picture's colour, and the cursor has gone
    // straight to the courier's first own field at 30,17.
    EXPECT_EQ(s.attr(56, 11), 0x03);
    EXPECT_EQ(s.cursor_x, 30);
    EXPECT_EQ(s.cursor_y, 17);
}

// A key typed just before the window's close still answers the question; the
// close then ends every field as it stands, and the form's save question
// comes before the program ends.
TEST(Forms, AKeyTypedBeforeACloseStillAnswersTheBulletinBoardQuestion) {
    const Role &courier = kRoles[0];
    TempDir dir;
    // The close ends the program, so the run takes place in a child process. Nothing it records in
    // memory comes back; the exit code and the saved file are what can be checked here.
    EXPECT_EXIT(
        {
            headless::reset();
            headless::keys_at(0, to_role(courier) + repeat(kEnter, 8));
            headless::keys_at(10000, keys("y"));
            headless::close_at(10000);
            headless::keys_at(20000, keys("y")); // the save question's answer
            harness::run(apply_main);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string saved = read_file(courier.file);
    // The label and its bracket are six characters long, so the answer cell is at + 6. The typed
    // "y" is stored as a capital.
    const std::size_t at = saved.find("BBS:\xFA[");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(saved[at + 6], 'Y');
}

// ------------------------------------------------------------ saved files

struct Answer {
    // What the cells from this position on must hold. Keys are stored byte by byte, so a two-byte
    // key puts a zero in the string.
    int column, row;
    std::string bytes;
};

// `answers` names only the cells that were typed in; the others are expected to keep the picture's
// characters.
struct FormRun {
    const Role &role;
    Bytes keys; // from the first field to the save answer
    std::vector<Answer> answers;
};

// Two bytes each, a zero and a scan code. In a field they fill two cells: F1 leaves "\0;" and F10
// leaves "\0D".
const Bytes kF1 = ext(pckeys::kF1), kF3 = ext(pckeys::kF3), kF10 = ext(pckeys::kF10);

// The keys must match the field widths exactly, because a full field takes no Enter. "031" and
// "020" each fill three cells and run straight into the next group, while "2" needs its Enter. One
// key too many or too few shifts all later answers by a field. The scripts end fields with Enter,
// with Esc and by filling them, and answer the yes or no questions in both cases.
std::vector<FormRun> form_runs() {
    return {
        {kRoles[0],
         // General part: Backspace; an empty field; a field that fills
         // itself, so the next Enter ends the next field empty; Ctrl+G; Ctrl+J.
         keys("ZEPHX\bYR\r") + kEnter + keys("JAN DE VRiES\r") + keys("19") + kEnter +
             keys("DORPSSTRAAT 7\r") +
             keys("1234 AB\x07"
                  "AMSTERDAM\r") +
             keys("+31\n20 5551234\r") +
             // junk, then yes
             keys("q\r7") + kEsc + kF3 + keys("y") +
             // board block: a two-byte key in a field; groups that fill themselves
             kF1 + keys("PCB\r") + keys("THE GRID\r") + keys("031") + keys("020") +
             keys("5550199\r") + keys("2\r") + keys("ELiTE") + kEsc +
             // courier part
             keys("USR 28K8\r40\rTHE GRID +31-20-5550199\r\rDARK SIDE +1-212-5550123\rY") +
             // save: junk first
             keys("x\r") + kEsc + keys("y"),
         {{17, 2, "ZEPHYR"},
          {20, 4, "JAN DE VRiES"},
          {14, 5, "19"},
          {18, 7, "DORPSSTRAAT 7"},
          {18, 8,
           "1234 AB\xFA"
           "AMSTERDAM"},
          {22, 9,
           "+31\xFA"
           "20 5551234"},
          {27, 11, "Y"},
          {56, 11, "\0;PCB"s},
          {28, 12, "THE GRID"},
          {16, 13, "031"},
          {20, 13, "020"},
          {24, 13, "5550199"},
          {15, 14, "2"},
          {19, 15, "ELiTE"},
          {30, 17, "USR 28K8"},
          {34, 18, "40"},
          {38, 19, "THE GRID +31-20-5550199"},
          {38, 21, "DARK SIDE +1-212-5550123"},
          {23, 22, "Y"}}},
        {kRoles[1],
         // A two-byte key in the last cell of AGE: its scan code "H" opens the
         // next field. Then no board.
         keys("NOISE\rTHE NOISE\rPETER PAN\r1") + kUp + keys("ARBOR 3\r\r\r\r") + keys("n") +
             keys("NONE\rHSC TRACKER TUNES\r") + keys("Y"),
         {{17, 2, "NOISE"},
          {17, 3, "THE NOISE"},
          {20, 4, "PETER PAN"},
          {14, 5, "1\0"s},
          {18, 6, "HARBOR 3"},
          {27, 11, "N"},
          {39, 17, "NONE"},
          {23, 18, "HSC TRACKER TUNES"}}},
        {kRoles[2],
         keys("PiXEL\r\r\r22\r\r\r\r") + keys("Y") + repeat(kEnter, 7) +
             keys("ICE\rFONTS AND LOGOS\r") + keys("y"),
         {{17, 2, "PiXEL"},
          {14, 5, "22"},
          {27, 11, "Y"},
          {39, 17, "ICE"},
          {38, 18, "FONTS AND LOGOS"}}},
        {kRoles[3],
         keys("C") + kF10 + keys("\r\r\r\r\r\r\r\r") + keys("x") + kEnter + keys("n") +
             keys("NONE\rDEMOS\rA MUSIC DISK\rC AND ASM") + kEsc + keys("y"),
         {{17, 2, "C\0D"s},
          {27, 11, "N"},
          {39, 17, "NONE"},
          {38, 18, "DEMOS"},
          {38, 19, "A MUSIC DISK"},
          {30, 20, "C AND ASM"}}},
        {kRoles[4],
         keys("SYSOP\r\r\r\r\r\r\r\r") + keys("PCBOARD 15.2\rTHE HQ\r316") + keys("55\r") +
             keys("1234\rNETHERLANDS\r4\rELiTE\rNUP IS QTX\r28800") + keys("120") + keys("50\r") +
             keys("24") + keys("300\r") + keys("y"),
         {{17, 2, "SYSOP"},
          {31, 11, "PCBOARD 15.2"},
          {28, 12, "THE HQ"},
          {16, 13, "316"},
          {20, 13, "55"},
          {24, 13, "1234"},
          {49, 13, "NETHERLANDS"},
          {15, 14, "4"},
          {19, 15, "ELiTE"},
          {26, 16, "NUP IS QTX"},
          {21, 17, "28800"},
          {43, 17, "120"},
          {74, 17, "50"},
          {20, 18, "24"},
          {47, 18, "300"}}},
        {kRoles[5],
         keys("DiST\r\r\r\r\r\r\r\r") + keys("WILDCAT\r") + repeat(kEnter, 11) + keys("99") +
             kEnter + keys("Y"),
         {{17, 2, "DiST"}, {31, 11, "WILDCAT"}, {20, 18, "99"}}},
    };
}

// Builds the expected file from the pictures and the listed answers, then compares it byte by byte
// with what the program saved.
TEST(SavedForm, EveryRoleFromAScriptedRun) {
    for (const FormRun &run : form_runs()) {
        SCOPED_TRACE(run.role.file);
        TempDir dir;
        run_program(to_role(run.role) + run.keys);

        // Only character bytes are replaced here; the colours stay those of the picture, not the
        // lit colour the real screen has.
        std::vector<unsigned char> screen = form_picture(run.role);
        for (const Answer &a : run.answers)
            for (size_t i = 0; i < a.bytes.size(); ++i)
                screen[con::cell_offset(80, a.column + static_cast<int>(i), a.row)] =
                    static_cast<unsigned char>(a.bytes[i]);
        std::string expected = saved_form(screen.data());
        // 42 rows of 82 bytes, each a CR LF followed by 80 characters. Checking both sizes first
        // keeps the loop below within both strings.
        ASSERT_EQ(expected.size(), 3444u);

        std::string saved = read_file(run.role.file);
        ASSERT_EQ(saved.size(), 3444u);
        // The message turns an offset into a place: byte 592 is 7 * 82 + 18, so file row 8, column
        // 17. The CR and LF show as columns -1 and 0.
        for (size_t i = 0; i < saved.size(); ++i)
            ASSERT_EQ(static_cast<unsigned char>(saved[i]), static_cast<unsigned char>(expected[i]))
                << "byte " << i << " (file row " << i / 82 + 1 << ", column "
                << static_cast<long>(i % 82) - 1 << ")";
        EXPECT_EQ(dir.entries(), std::vector<std::string>{run.role.file});
        EXPECT_EQ(saved.substr(0, 2), "\r\n");
        // Line breaks come before the rows, so the file ends with the last character of its last
        // row.
        EXPECT_EQ(static_cast<unsigned char>(saved.back()), 0xD9);

        // The role menu is back, courier lit, after YEP stood for 500 ms.
        const headless::Frame &menu = last_frame();
        EXPECT_EQ(lit_role_item(menu.screen), 1);
        const headless::Frame *yep = nullptr;
        for (const headless::Frame &f : headless::frames())
            if (headless::row_text(f.screen, 25).rfind("SAVE APPLY F0RM (Y/N)? YEP", 0) == 0)
                yep = &f;
        ASSERT_NE(yep, nullptr);
        EXPECT_EQ(yep->why, headless::Shown::kDelay);
        EXPECT_EQ(menu.at_ms - yep->at_ms, 500);
    }
}

// Fills in HQ, then DIST left empty, then HQ again within a single run, to show that a second save
// replaces the first and that no answer passes from one role to another.
TEST(SavedForm, SameRoleTwiceKeepsTheSecondAndEachRoleItsOwnFile) {
    TempDir dir;
    Bytes hq = keys("x") + kEnter + repeat(kDown, 4) + kEnter;
    // 22 Enters for the 8 general fields and the 14 of the lower picture, then yes to saving.
    Bytes empty_hq_form = repeat(kEnter, 22) + keys("y");
    Bytes dist = repeat(kDown, 5) + kEnter; // from the role menu, courier lit
    // The menu comes back with the courier lit, not the role just used, so the Downs are counted
    // from the top again.
    Bytes hq_again = repeat(kDown, 4) + kEnter;
    run_program(hq + keys("FIRST\r") + repeat(kEnter, 21) + keys("y") + dist + empty_hq_form +
                hq_again + keys("SECOND\r") + repeat(kEnter, 21) + keys("y"));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"DIST.QTX", "HQ.QTX"}));
    std::string hq_file = read_file("HQ.QTX"), dist_file = read_file("DIST.QTX");
    // Still the size of one form: a second save that appended would make it 6888.
    ASSERT_EQ(hq_file.size(), 3444u);
    ASSERT_EQ(dist_file.size(), 3444u);
    // Handle field: file row 8, after CR LF and 16 columns.
    EXPECT_EQ(hq_file.substr(7 * 82 + 2 + 16, 7), "SECOND\xFA");
    // The first run typed FIRST into this same field; seven dots show that it did not carry over.
    EXPECT_EQ(dist_file.substr(7 * 82 + 2 + 16, 7), std::string(7, '\xFA'));
}

// The courier form is filled in with a board and then again without one, in the same run. Text
// left in the pictures by the first pass would appear in the second file.
TEST(SavedForm, ASecondPassStartsFromFreshPictures) {
    TempDir dir;
    Bytes courier = keys("x") + kEnter + kEnter;
    // "THE GRID" and six Enters make the seven board fields; "USR", four Enters and Y make the
    // courier's six. The last y saves.
    Bytes with_board = repeat(kEnter, 8) + keys("y") + keys("THE GRID\r") + repeat(kEnter, 6) +
                       keys("USR\r") + repeat(kEnter, 4) + keys("Y") + keys("y");
    // Eight empty general fields, n to skip the board, five empty courier fields and N for the
    // sixth, then y to save.
    Bytes without_board =
        kEnter + repeat(kEnter, 7) + keys("n") + repeat(kEnter, 5) + keys("N") + keys("y");
    run_program(courier + with_board + kEnter + without_board);
    std::vector<unsigned char> screen = form_picture(kRoles[0]);
    // The two N answers are all that the second pass may add to the bare picture.
    screen[con::cell_offset(80, 27, 11)] = 'N';
    screen[con::cell_offset(80, 23, 22)] = 'N';
    EXPECT_TRUE(read_file("COURIER.QTX") == saved_form(screen.data()));
}

} // namespace
