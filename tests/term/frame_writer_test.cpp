// Frames played into a terminal emulator must leave it showing exactly the
// PC screen, whatever changed between them: scrolled windows, highlights,
// typing, wipes, both modes, every colour depth.
#include "cp437.h"
#include "frame_writer.h"
#include "pty_vterm.h"
#include "emulated_colour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

namespace {

using emulated::colour_is;

// The first cell where the emulator differs from the screen, or "".
std::string difference(const pty_vterm::Terminal &t, const con::Screen &s,
                       term::ColourDepth depth) {
    for (int y = 1; y <= s.rows; ++y)
        for (int x = 1; x <= con::kCols; ++x) {
            pty_vterm::Cell c = t.cell(y, x);
            uint8_t ch = s.ch(x, y), a = s.attr(x, y);
            if (!emulated::cell_shows(c, ch, a, depth))
                return "cell (" + std::to_string(x) + "," + std::to_string(y) + ") char " +
                       std::to_string(ch) + " attr " + std::to_string(a) + " shows U+" +
                       std::to_string(uint32_t(c.ch));
        }
    if (s.cursor_type != con::kCursorHidden &&
        (t.cursor_row() != s.cursor_y || t.cursor_col() != s.cursor_x))
        return "cursor at " + std::to_string(t.cursor_col()) + "," + std::to_string(t.cursor_row());
    if (t.cursor_visible() != (s.cursor_type != con::kCursorHidden)) return "cursor visibility";
    return "";
}

// True when the bytes hold "CSI top ; bottom r".
bool sets_scroll_region(const std::string &b) {
    // Each CSI is read up to its first byte that is neither digit nor semicolon. \x1b[5;20r gives
    // three digits, one semicolon and r, so it counts; the bare reset \x1b[r has no digits and
    // does not.
    for (size_t at = b.find("\x1b["); at != std::string::npos; at = b.find("\x1b[", at + 1)) {
        size_t i = at + 2, digits = 0, semicolons = 0;
        for (; i < b.size() && ((b[i] >= '0' && b[i] <= '9') || b[i] == ';'); ++i)
            b[i] == ';' ? ++semicolons : ++digits;
        if (i < b.size() && b[i] == 'r' && semicolons == 1 && digits >= 2) return true;
    }
    return false;
}

// Where the prompt goes if the program ends now: below the lowest row that
// shows a glyph or a coloured background, and below the console's cursor.
std::string prompt_place(const con::Screen &s) {
    int last = 0;
    for (int y = 1; y <= s.rows; ++y)
        for (int x = 1; x <= con::kCols; ++x)
            if (!con::blank_glyph(s.ch(x, y)) || con::background_of(s.attr(x, y)) != 0) last = y;
    int row = std::max(last + 1, s.cursor_y + (s.cursor_x > 1 ? 1 : 0));
    if (row > s.rows) return "\x1b[" + std::to_string(s.rows) + "H\r\n";
    return "\x1b[" + std::to_string(row) + "H";
}

bool ends_with(const std::string &s, const std::string &suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void fill_random(con::Screen &s, std::mt19937 &rng, int top, int bottom) {
    // Runs of one glyph and colour, like drawn art, with some blank stretches.
    for (int y = top; y <= bottom; ++y)
        for (int x = 1; x <= con::kCols;) {
            // A run is 1 to 12 cells long and stops at the right edge; the inner loop moves x on,
            // so the loop over x has no step of its own.
            int len = 1 + static_cast<int>(rng() % 12);
            uint8_t ch = rng() % 3 == 0 ? ' ' : static_cast<uint8_t>(rng() % 256);
            uint8_t attr = static_cast<uint8_t>(rng() % 256);
            for (int i = 0; i < len && x <= con::kCols; ++i, ++x) {
                s.cell(x, y)[0] = ch;
                s.cell(x, y)[1] = attr;
            }
        }
}

void scroll_window(con::Screen &s, int top, int bottom, int by, std::mt19937 &rng) {
    uint8_t *base = s.cells;
    const size_t row = con::row_bytes(con::kCols);
    if (by > 0) {
        memmove(base + (top - 1) * row, base + (top - 1 + by) * row, (bottom - top + 1 - by) * row);
        fill_random(s, rng, bottom - by + 1, bottom);
    } else {
        memmove(base + (top - 1 - by) * row, base + (top - 1) * row, (bottom - top + 1 + by) * row);
        fill_random(s, rng, top, top - by - 1);
    }
}

std::string depth_name(const ::testing::TestParamInfo<term::ColourDepth> &info) {
    switch (info.param) {
    case term::ColourDepth::kTrueColour:
        return "truecolour";
    case term::ColourDepth::kPalette256:
        return "palette256";
    default:
        return "ansi16";
    }
}

class FramesInEmulator : public ::testing::TestWithParam<term::ColourDepth> {};

TEST_P(FramesInEmulator, EmulatorShowsEveryScreen) {
    term::ColourDepth depth = GetParam();
    for (int rows : {25, 50}) {
        pty_vterm::Terminal t(rows, 80);
        // 16 colours as the Linux console gets them: scrolls by LF and RI.
        term::Capabilities caps = term::capabilities_from_env(
            depth == term::ColourDepth::kAnsi16 ? "linux" : "xterm", nullptr);
        caps.depth = depth;
        term::FrameWriter w(caps);
        w.set_terminal_size(rows, 80);
        std::mt19937 rng(static_cast<unsigned>(rows) * 31u + static_cast<unsigned>(depth));
        con::Screen s;
        s.set_mode(con::mode_of_rows(rows));
        fill_random(s, rng, 1, rows);
        int scrolls = 0;
        for (int step = 0; step < 300; ++step) {
            switch (rng() % 8) {
            case 0: // a window scrolls by a row or a few, up or down
            case 1: {
                int top = 1 + static_cast<int>(rng() % (rows / 2));
                int bottom = top + 3 + static_cast<int>(rng() % (rows - top - 3));
                int by = 1 + static_cast<int>(rng() % 3);
                scroll_window(s, top, bottom, rng() % 2 ? by : -by, rng);
                break;
            }
            case 2: { // a highlight moves: one row's colours change
                int y = 1 + static_cast<int>(rng() % rows);
                uint8_t attr = static_cast<uint8_t>(rng() % 256);
                for (int x = 20; x <= 60; ++x)
                    s.cell(x, y)[1] = attr;
                break;
            }
            case 3: // a character is typed at the cursor
                s.cell(s.cursor_x, s.cursor_y)[0] = static_cast<uint8_t>('a' + rng() % 26);
                s.cell(s.cursor_x, s.cursor_y)[1] = 0x1B;
                if (s.cursor_x < con::kCols) s.cursor_x++;
                break;
            case 4:
                s.cursor_type = static_cast<int>(rng() % 3);
                s.cursor_x = 1 + static_cast<int>(rng() % con::kCols);
                s.cursor_y = 1 + static_cast<int>(rng() % rows);
                break;
            case 5: // wiped and drawn again
                if (rng() % 4 == 0) {
                    s.wipes++;
                    fill_random(s, rng, 1, rows);
                }
                break;
            case 6: // the rows from one on down cleared, as a program ends
                for (int y = 1 + static_cast<int>(rng() % rows); y <= rows; ++y)
                    for (int x = 1; x <= con::kCols; ++x) {
                        s.cell(x, y)[0] = ' ';
                        s.cell(x, y)[1] = con::kNormalAttr;
                    }
                break;
            default:
                fill_random(s, rng, 1 + static_cast<int>(rng() % rows), rows);
                break;
            }
            std::string bytes = w.frame(s);
            scrolls += sets_scroll_region(bytes);
            t.feed_emulator(bytes);
            std::string d = difference(t, s, depth);
            ASSERT_EQ(d, "") << "rows " << rows << " step " << step;
            ASSERT_TRUE(ends_with(w.emergency_restore(), prompt_place(s)))
                << "rows " << rows << " step " << step;
        }
        EXPECT_GT(scrolls, 20) << "rows " << rows;
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, FramesInEmulator,
                         ::testing::Values(term::ColourDepth::kTrueColour,
                                           term::ColourDepth::kPalette256,
                                           term::ColourDepth::kAnsi16),
                         depth_name);

TEST(FrameWriter, ScrolledWindowSendsOnlyTheNewRow) {
    std::mt19937 rng(5);
    con::Screen s;
    fill_random(s, rng, 1, 25);
    term::FrameWriter w;
    pty_vterm::Terminal t(25, 80);
    // The first frame paints the whole picture; the writer then knows what the terminal holds, and
    // the second frame can be a difference.
    t.feed_emulator(w.frame(s));
    scroll_window(s, 5, 20, 1, rng);
    std::string bytes = w.frame(s);
    t.feed_emulator(bytes);
    EXPECT_EQ(difference(t, s, term::ColourDepth::kTrueColour), "");
    EXPECT_NE(bytes.find("\x1b[5;20r"), std::string::npos);
    // One row of 80 cells with its colours, not sixteen.
    EXPECT_LT(bytes.size(), 1400u);
}

bool starts_with(const std::string &s, const std::string &prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}
// A terminal that takes synchronized output shows a big frame at once, never
// half drawn; a small frame or a terminal without it gets the bare bytes.
TEST(FrameWriter, BigFramesAloneAreWrappedInSynchronizedOutput) {
    const std::string begin = "\x1b[?2026h", end = "\x1b[?2026l";
    struct Case {
        const char *what;
        bool sync;
        bool big;
        bool wrapped;
    } cases[] = {
        {"a whole picture", true, true, true},
        {"one typed character", true, false, false},
        {"a whole picture without sync", false, true, false},
    };
    for (const Case &c : cases) {
        std::mt19937 rng(3);
        con::Screen s;
        fill_random(s, rng, 1, 25);
        term::Capabilities caps;
        caps.synchronized_output = c.sync;
        term::FrameWriter w(caps);
        std::string bytes = w.frame(s);
        if (!c.big) {
            s.cell(10, 10)[0] = s.ch(10, 10) == 'x' ? 'y' : 'x';
            bytes = w.frame(s);
        }
        EXPECT_EQ(starts_with(bytes, begin) && ends_with(bytes, end), c.wrapped) << c.what;
        EXPECT_EQ(bytes.find("\x1b[?2026"), c.wrapped ? 0 : std::string::npos) << c.what;
    }
}

TEST(FrameWriter, UnchangedScreenWritesNothing) {
    std::mt19937 rng(9);
    con::Screen s;
    fill_random(s, rng, 1, 25);
    term::FrameWriter w;
    // The bytes are dropped on purpose: the writer must count a frame as shown once it has
    // returned it.
    w.frame(s);
    EXPECT_EQ(w.frame(s), "");
}

TEST(FrameWriter, AdoptedTerminalKeepsItsContentUntilChanged) {
    // Earlier output on the terminal; the console starts on row 3.
    pty_vterm::Terminal t(25, 80);
    t.feed_emulator("$ first\r\n$ second\r\n");
    con::Screen s;
    s.fill(' ', con::kNormalAttr);
    term::FrameWriter w;
    w.adopt(s, 3, 1);
    memcpy(s.cell(1, 3), "h\x07i\x07", 4);
    s.cursor_x = 3;
    s.cursor_y = 3;
    t.feed_emulator(w.frame(s));
    EXPECT_EQ(t.row_text(1).substr(0, 7), "$ first");
    EXPECT_EQ(t.row_text(2).substr(0, 8), "$ second");
    EXPECT_EQ(t.row_text(3).substr(0, 3), "hi ");
    // A picture over the whole screen hides it, blank cells included.
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) {
            bool edge = x == 1 || x == 80 || y == 1 || y == 25;
            s.cell(x, y)[0] = edge ? 0xDB : ' ';
            s.cell(x, y)[1] = 0x07;
        }
    t.feed_emulator(w.frame(s));
    EXPECT_EQ(t.row_text(2).substr(0, 11), "\u2588        ");
    EXPECT_EQ(difference(t, s, term::ColourDepth::kTrueColour), "");
    // A wipe starts from a clear terminal.
    s.fill(' ', con::kNormalAttr);
    memcpy(s.cell(1, 3), "h\x07i\x07", 4);
    s.wipes++;
    t.feed_emulator(w.frame(s));
    EXPECT_EQ(t.row_text(1).substr(0, 7), "       ");
    EXPECT_EQ(t.row_text(3).substr(0, 3), "hi ");
}

} // namespace
