// How the terminal's capabilities are judged: the database's entry first,
// what the environment says second.
#include "terminal_caps.h"

#include <gtest/gtest.h>

namespace {

using term::ColourDepth;
using terminal_kind::Facts;

// Feeds hand-made database facts, with TERM and COLORTERM values, to judge_capabilities and
// compares the four capabilities it returns with a table. Rows that pass a default Facts stand for
// a terminal without an entry, so the same table covers judging by the name. The second test reads
// real entries through terminal_kind::facts, so it depends on the terminal database installed on
// the machine.
Facts entry(int colours, bool direct = false, bool shape = true, bool scroll = true,
            bool sync = false) {
    Facts f;
    f.known = true;
    f.colours = colours;
    f.direct_colour = direct;
    f.cursor_shape = shape;
    f.scroll_by_count = scroll;
    f.synchronized_output = sync;
    return f;
}

TEST(TerminalCaps, DatabaseFirstEnvironmentSecond) {
    const struct {
        const char *what;
        Facts db;
        // A null pointer stands for a variable that is not set.
        const char *term, *colorterm;
        ColourDepth depth;
        // An entry that lacks synchronized output still expects it, as the plain entry(256) rows
        // show. The linux names expect none of the three, even with entry(8), whose shape and
        // scroll flags are true.
        bool shape, scroll, sync;
    } cases[] = {
        {"256 colours by the entry", entry(256), "xterm-256color", nullptr,
         ColourDepth::kPalette256, true, true, true},
        {"COLORTERM raises what the entry cannot say", entry(256), "xterm-256color", "truecolor",
         ColourDepth::kTrueColour, true, true, true},
        {"24bit as well", entry(256), "xterm-256color", "24bit", ColourDepth::kTrueColour, true,
         true, true},
        {"COLORTERM of another meaning", entry(8), "xterm", "yes", ColourDepth::kAnsi16, true, true,
         true},
        {"RGB in the entry", entry(0x1000000, true), "xterm-direct", nullptr,
         ColourDepth::kTrueColour, true, true, true},
        {"256 colours without the name saying so", entry(256), "rxvt-unicode", nullptr,
         ColourDepth::kPalette256, true, true, true},
        {"no cursor shape, no counted scrolls in the entry", entry(256, false, false, false),
         "screen-256color", nullptr, ColourDepth::kPalette256, false, false, true},
        {"the Linux console", entry(8, false, false, false), "linux", nullptr, ColourDepth::kAnsi16,
         false, false, false},
        {"the Linux console, whatever the entry", entry(8), "linux-16color", nullptr,
         ColourDepth::kAnsi16, false, false, false},
        {"Sync in the entry", entry(256, false, true, true, true), "tmux-256color", nullptr,
         ColourDepth::kPalette256, true, true, true},
        {"no entry: the name", Facts{}, "xterm-kitty", nullptr, ColourDepth::kTrueColour, true,
         true, true},
        {"no entry, 256 in the name", Facts{}, "foo-256color", nullptr, ColourDepth::kPalette256,
         true, true, true},
        {"no entry, nothing known", Facts{}, "foo", nullptr, ColourDepth::kAnsi16, true, true,
         true},
        {"no TERM", Facts{}, nullptr, nullptr, ColourDepth::kAnsi16, true, true, true},
    };
    for (const auto &c : cases) {
        // The expectations below are shared by all rows, so the trace is what tells which row
        // failed.
        SCOPED_TRACE(c.what);
        term::Capabilities got = term::judge_capabilities(c.db, c.term, c.colorterm);
        EXPECT_EQ(got.depth, c.depth);
        EXPECT_EQ(got.cursor_shape, c.shape);
        EXPECT_EQ(got.scroll_up_down, c.scroll);
        EXPECT_EQ(got.synchronized_output, c.sync);
    }
}

// The entries every Debian system has, read from its database.
TEST(TerminalCaps, FromTheInstalledDatabase) {
    Facts xterm = terminal_kind::facts("xterm-256color");
    // Stops here when the entry is missing, since the remaining facts would then say nothing about
    // xterm.
    ASSERT_TRUE(xterm.known);
    EXPECT_EQ(xterm.colours, 256);
    EXPECT_TRUE(xterm.cursor_shape);
    EXPECT_TRUE(xterm.scroll_by_count);
    Facts console = terminal_kind::facts("linux");
    ASSERT_TRUE(console.known);
    EXPECT_FALSE(console.cursor_shape);
    // An unknown name has to be reported as not known, not as an entry with few abilities.
    EXPECT_FALSE(terminal_kind::facts("no-such-terminal-kind").known);
    // With no COLORTERM to raise it, plain xterm stays at 16 colours.
    EXPECT_EQ(term::capabilities_from_env("xterm", nullptr).depth, ColourDepth::kAnsi16);
}

} // namespace
