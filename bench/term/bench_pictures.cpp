/*
 * Draws each picture straight into the screen's cells, as pairs of character and attribute. Every
 * picture first sets its mode and blanks the screen, so it depends on its arguments and not on
 * what was shown before. Later strokes overwrite earlier ones, and the pictures rely on that
 * order. What looks random comes from a generator with fixed seeds, which keeps the output the
 * same from run to run.
 */
#include "bench_pictures.h"

#include <cstring>

namespace bench_pictures {
namespace {

void mode(con::Screen &s, int rows) {
    s.set_mode(con::mode_of_rows(rows));
    s.cursor_type = con::kCursorHidden;
    s.fill(' ', con::kNormalAttr);
}

// Columns and rows count from 1. Nothing is checked here, so callers must stay within the mode's
// size.
void put(con::Screen &s, int x, int y, unsigned char ch, unsigned char attr) {
    s.cell(x, y)[0] = ch;
    s.cell(x, y)[1] = attr;
}

// Text that reaches the right edge is cut off there, not wrapped.
void text(con::Screen &s, int x, int y, const char *t, unsigned char attr) {
    for (; *t && x <= con::kCols; ++t, ++x)
        put(s, x, y, static_cast<unsigned char>(*t), attr);
}

// Words of a made-up language, picked by a small fixed generator.
const char *const WORDS[] = {"qUARTEX", "apply",   "dem0",   "^",         "gr0up",
                             "members", "release", "b0ards", "greetings", "news",
                             "c0urier", "art",     "c0de",   "musiX",     "hQ",
                             "dist",    "sites",   "^^",     "elite",     "scene"};

// Advances the caller's seed, relying on unsigned wraparound, and returns 0 to 32767 from the
// upper bits. Seed 7 becomes 3429651764 and yields 19564.
unsigned next(unsigned &seed) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
}

// Takes its height from s.rows, so the mode must be set before. The sides stop short of the
// corners, which have characters of their own.
void frame(con::Screen &s, unsigned char attr) {
    for (int x = 2; x < con::kCols; ++x) {
        put(s, x, 1, 0xCD, attr);
        put(s, x, s.rows, 0xCD, attr);
    }
    for (int y = 2; y < s.rows; ++y) {
        put(s, 1, y, 0xBA, attr);
        put(s, con::kCols, y, 0xBA, attr);
    }
    put(s, 1, 1, 0xC9, attr);
    put(s, con::kCols, 1, 0xBB, attr);
    put(s, 1, s.rows, 0xC8, attr);
    put(s, con::kCols, s.rows, 0xBC, attr);
}

} // namespace

void form(con::Screen &s) {
    mode(s, 25);
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= con::kCols; ++x)
            put(s, x, y, ' ', 0x10);
    frame(s, 0x19);
    text(s, 30, 2, "APPLiCATi0N F0RM", 0x1E);
    unsigned seed = 7;
    for (int y = 4; y <= 22; ++y) {
        int x = 3;
        int words = 1 + static_cast<int>(next(seed) % 3);
        for (int w = 0; w < words; ++w) {
            const char *word = WORDS[next(seed) % 20];
            text(s, x, y, word, w == 0 ? 0x1B : 0x13);
            x += static_cast<int>(strlen(word)) + 1;
        }
        // The field goes over the label, which may be too long: three nine-letter words run from
        // column 3 to 31. With at least 10 dots the field reaches column 35 or beyond, so no
        // letters stick out behind it. At most 49 dots put the closing bracket in column 74,
        // inside the frame.
        put(s, 24, y, '[', 0x17);
        int len = 10 + static_cast<int>(next(seed) % 40);
        for (int i = 0; i < len; ++i)
            put(s, 25 + i, y, 0xFA, 0x18);
        put(s, 25 + len, y, ']', 0x17);
    }
    for (int x = 2; x < con::kCols; ++x)
        put(s, x, 24, 0xB0, 0x19);
}

void art(con::Screen &s) {
    mode(s, 50);
    static const unsigned char SHADES[] = {' ', 0xB0, 0xB1, 0xB2, 0xDB, 0xDF, 0xDC};
    for (int y = 1; y <= 50; ++y)
        for (int x = 1; x <= con::kCols; ++x) {
            // Runs from 0 to 13 and is folded below into 0 to 6 and back, so shades swell and fade
            // without a jump. At x = 80, y = 50 it is (70 + 108) % 14 = 10, which picks shade 3.
            int wave = ((x * 3 + y * 5) / 7 + (x * y) / 37) % 14;
            unsigned char ch = SHADES[wave < 7 ? wave : 13 - wave];
            // The foreground stays in 8 to 15 and the background in 0 to 7, so the combined
            // attribute never exceeds 0x7F.
            int fg = 8 + ((x / 10 + y / 12) % 8);
            int bg = (y / 7) % 8;
            put(s, x, y, ch, static_cast<unsigned char>(fg | (bg << 4)));
        }
}

void menu(con::Screen &s, int highlighted) {
    mode(s, 50);
    frame(s, 0x08);
    text(s, 33, 5, "MAiN MENU", 0x0F);
    static const char *const ITEMS[] = {"apply for membership", "about the group", "the members",
                                        "release list",         "greetings",       "exit"};
    for (int i = 0; i < 6; ++i) {
        int y = 20 + i * 2;
        unsigned char attr = i == highlighted ? 0x3F : 0x03;
        // The bar is painted before its label and is wider than it, so the highlight shows on both
        // sides of the text. An index outside 0 to 5 highlights nothing.
        for (int x = 28; x <= 52; ++x)
            put(s, x, y, ' ', attr);
        text(s, 30, y, ITEMS[i], i == highlighted ? 0x3F : 0x0B);
    }
}

void viewer(con::Screen &s, int first) {
    mode(s, 25);
    for (int x = 1; x <= con::kCols; ++x) {
        put(s, x, 1, 0xDC, 0x09);
        put(s, x, 4, 0xDF, 0x09);
        put(s, x, 21, 0xC4, 0x08);
    }
    text(s, 30, 2, "RELEASE iNF0RMATi0N", 0x0F);
    text(s, 20, 3, "cursor keys, page up/down, home, end, esc", 0x07);
    for (int row = 0; row < 16; ++row) {
        int line = first + row;
        unsigned seed = static_cast<unsigned>(line) * 977u + 3u;
        int x = 3 + static_cast<int>(next(seed) % 6);
        int words = 3 + static_cast<int>(next(seed) % 8);
        // A word may start as late as column 75 and run past the edge, where text() cuts it.
        for (int w = 0; w < words && x < 76; ++w) {
            const char *word = WORDS[next(seed) % 20];
            unsigned char attr = (line % 9 == 0) ? 0x0E : (w % 4 == 0 ? 0x0B : 0x07);
            text(s, x, 5 + row, word, attr);
            x += static_cast<int>(strlen(word)) + 1;
        }
    }
    text(s, 2, 23, "qUARTEX ^ releases ^ 1995", 0x08);
}

} // namespace bench_pictures
