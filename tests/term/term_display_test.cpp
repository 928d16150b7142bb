// The terminal display as a user sees it: the glyph demo runs in a
// pseudo-terminal and its screen is read back through a terminal emulator.
#include "cp437.h"
#include "frame_writer.h"
#include "glyph_pages.h"
#include "pty_vterm.h"
#include "test_files.h"
#include "emulated_colour.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sstream>
#include <string>

namespace {

using pty_vterm::Terminal;

using emulated::colour_is;

// Long enough for a loaded machine of two cores and the sanitizers' build.
constexpr int kLimitMs = 15000;

struct ColourSetup {
    const char *name;
    std::vector<std::string> env;
    term::ColourDepth depth;
};

// The first two share TERM, so the COLORTERM entry alone decides between direct RGB and the
// 256-colour palette.
const ColourSetup SETUPS[] = {
    {"truecolour", {"TERM=xterm-256color", "COLORTERM=truecolor"}, term::ColourDepth::kTrueColour},
    {"palette256", {"TERM=xterm-256color", "COLORTERM"}, term::ColourDepth::kPalette256},
    {"ansi16", {"TERM=xterm", "COLORTERM"}, term::ColourDepth::kAnsi16},
};

std::string describe(const pty_vterm::Cell &c) {
    std::ostringstream s;
    s << "U+" << std::hex << uint32_t(c.ch) << " fg " << c.fg.index << "/" << c.fg.rgb << " bg "
      << c.bg.index << "/" << c.bg.rgb << " blink " << c.blink;
    return s.str();
}

// Every cell of the glyph grid: glyph, colours and blink as the page has them.
int wrong_cells(const Terminal &t, int page, term::ColourDepth depth, std::string &first) {
    // Columns 65 to 80 are not looked at; the four copies of the 16 x 16 grid end at 64.
    int wrong = 0;
    for (int y = 1; y <= glyph_pages::kRows; ++y)
        for (int x = 1; x <= 64; ++x) {
            unsigned char g = glyph_pages::glyph(x, y);
            int a = glyph_pages::attribute(page, x, y);
            pty_vterm::Cell c = t.cell(y, x);
            // The counter moves on a bad cell alone, and `first` is written while it was still 0,
            // so it keeps the first bad cell and stays untouched when the page is right.
            if (!emulated::cell_shows(c, g, static_cast<uint8_t>(a), depth) && wrong++ == 0) {
                std::ostringstream where;
                where << "(" << x << "," << y << ") attr " << a << ": " << describe(c);
                first = where.str();
            }
        }
    return wrong;
}

// ASSERT in a helper returns from the helper, not from the test. After a failed spawn it is the
// caller's own wait for text that ends the test.
void start_demo(Terminal &t, const std::vector<std::string> &env,
                const std::vector<std::string> &args = {}) {
    std::vector<std::string> argv = {GLYPH_DEMO};
    argv.insert(argv.end(), args.begin(), args.end());
    pty_vterm::Options o;
    o.env = env;
    ASSERT_TRUE(t.spawn(argv, o));
}

// Compares the four flag words and VMIN, which raw key input commonly changes; line speeds and the
// other control characters are left out.
bool same_modes(const termios &a, const termios &b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
           a.c_cflag == b.c_cflag && a.c_cc[VMIN] == b.c_cc[VMIN];
}

const std::vector<std::string> TRUECOLOUR = {"TERM=xterm-256color", "COLORTERM=truecolor"};

class GlyphsInColour : public ::testing::TestWithParam<ColourSetup> {};

TEST_P(GlyphsInColour, EveryGlyphInEveryColour) {
    const ColourSetup &setup = GetParam();
    Terminal t(25, 80);
    start_demo(t, setup.env);
    for (int page = 0; page < glyph_pages::kPages; ++page) {
        std::string label = "page " + std::to_string(page + 1) + " of";
        ASSERT_TRUE(t.wait_for_text(label, kLimitMs)) << t.screen_text();
        t.wait_settled(kLimitMs);
        std::string first;
        EXPECT_EQ(wrong_cells(t, page, setup.depth, first), 0)
            << "page " << page << " first wrong " << first;
        t.send("\x0e"); // next page
    }
    t.send("\x11");
    ASSERT_TRUE(t.wait_exit(kLimitMs));
    EXPECT_EQ(t.exit_code(), 0);
}

INSTANTIATE_TEST_SUITE_P(Depths, GlyphsInColour, ::testing::ValuesIn(SETUPS),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TerminalDisplay, CursorHiddenShownAndUnderline) {
    Terminal t(25, 80);
    start_demo(t, TRUECOLOUR);
    ASSERT_TRUE(t.wait_for_text("keys:", kLimitMs));
    t.wait_settled(kLimitMs);
    EXPECT_TRUE(t.cursor_visible());
    EXPECT_EQ(t.cursor_shape(), 2); // underline
    EXPECT_EQ(t.cursor_row(), 20);
    EXPECT_EQ(t.cursor_col(), 6);
    t.send("\x14");
    EXPECT_TRUE(t.wait_until([&] { return !t.cursor_visible(); }, kLimitMs));
    t.send("\x14");
    EXPECT_TRUE(t.wait_until([&] { return t.cursor_visible(); }, kLimitMs));
}

TEST(TerminalDisplay, KeyBytesRoundTrip) {
    const std::string keys[] = {
        "\x1b[A",   "\x1bOB",         "\x1b[1;5D", "\x1b[[A",
        "\x1b[11~", "\x1b[24~",
        "\x1b[7$", // Shift+Home: Home
        "\x1b[5~",  "\x1bOH",
        "\x1b",  // a lone Esc: shown once its wait is over
        "\x12",  // the demo clears its key row
        "\033a", // Alt+A
        "\xc3\xa9", "\x7f\x03\x1a\r", "\x1b[999z", "\x1b[200~ok\x1b[201~",
    };
    Terminal t(25, 80);
    start_demo(t, TRUECOLOUR);
    ASSERT_TRUE(t.wait_for_text("keys:", kLimitMs));
    std::string before_clear;
    for (const std::string &k : keys) {
        if (k == "\x12") {
            ASSERT_TRUE(t.wait_until(
                [&] { return t.row_text(20).find(" 1B ") != std::string::npos; }, kLimitMs));
            before_clear = t.row_text(20);
        }
        t.send(k);
    }
    EXPECT_EQ(before_clear.substr(0, 62),
              "keys: 00 48 00 50 00 73 00 3B 00 3B 00 86 00 47 00 49 00 47 1B"); // Ctrl+Left 73
    EXPECT_TRUE(t.wait_for_text("keys: 00 1E 82 08 03 1A 0D 6F 6B ", kLimitMs)) << t.row_text(20);
}

TEST(TerminalDisplay, SmallTerminalShowsNoticeThenRedraws) {
    Terminal t(25, 80);
    start_demo(t, TRUECOLOUR);
    ASSERT_TRUE(t.wait_for_text("keys:", kLimitMs));
    t.resize(20, 60);
    ASSERT_TRUE(t.wait_for_text("80 x 25", kLimitMs)) << t.screen_text();
    EXPECT_TRUE(t.contains("this one is 60 x 20"));
    t.send("x"); // typed while the notice shows: kept
    t.wait_settled(kLimitMs);
    t.resize(25, 80);
    ASSERT_TRUE(t.wait_for_text("keys: 78", kLimitMs)) << t.screen_text();
    t.wait_settled(kLimitMs);
    std::string first;
    EXPECT_EQ(wrong_cells(t, 0, term::ColourDepth::kTrueColour, first), 0) << first;
    EXPECT_FALSE(t.contains("80 x 25"));

    // The 80 x 50 mode asks for 50 rows until it has them.
    t.send("\x17");
    ASSERT_TRUE(t.wait_for_text("80 x 50", kLimitMs)) << t.screen_text();
    t.resize(50, 80);
    ASSERT_TRUE(t.wait_for_text("page 1 of", kLimitMs)) << t.screen_text();
    t.wait_settled(kLimitMs);
    EXPECT_EQ(wrong_cells(t, 0, term::ColourDepth::kTrueColour, first), 0) << first;
}

TEST(TerminalDisplay, NormalExitRestoresAndLeavesPictureAbovePrompt) {
    Terminal t(25, 80);
    start_demo(t, TRUECOLOUR);
    ASSERT_TRUE(t.wait_for_text("keys:", kLimitMs));
    t.send("\x14z\x11"); // cursor off, a key, quit
    ASSERT_TRUE(t.wait_exit(kLimitMs));
    EXPECT_EQ(t.exit_code(), 0);
    termios m{};
    ASSERT_TRUE(t.modes(m));
    EXPECT_TRUE(same_modes(m, t.initial_modes()));
    EXPECT_TRUE(t.cursor_visible());
    EXPECT_EQ(t.cursor_row(), 21); // below the last row drawn
    EXPECT_EQ(t.cursor_col(), 1);
    EXPECT_TRUE(t.contains("keys: 7A"));
    // Text printed after the program ends shows in the default colours.
    t.feed_emulator("$");
    EXPECT_TRUE(t.cell(21, 1).fg.is_default);
    EXPECT_TRUE(t.cell(21, 1).bg.is_default);
}

TEST(TerminalDisplay, SignalsRestoreTheTerminal) {
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV}) {
        Terminal t(25, 80);
        start_demo(t, TRUECOLOUR);
        ASSERT_TRUE(t.wait_for_text("keys:", kLimitMs));
        t.send("\x14");
        ASSERT_TRUE(t.wait_until([&] { return !t.cursor_visible(); }, kLimitMs));
        t.kill(sig);
        ASSERT_TRUE(t.wait_exit(kLimitMs));
        EXPECT_EQ(t.term_signal(), sig);
        termios m{};
        ASSERT_TRUE(t.modes(m));
        EXPECT_TRUE(same_modes(m, t.initial_modes())) << "signal " << sig;
        EXPECT_TRUE(t.cursor_visible()) << "signal " << sig;
    }
}

TEST(TerminalDisplay, EndOfInputEndsWithMessage) {
    const test_files::TempDir tmp;
    std::string err = tmp.path() + "/glyph_demo_eof.err";
    Terminal t(25, 80);
    pty_vterm::Options o;
    o.env = TRUECOLOUR;
    o.stderr_path = err;
    o.controlling_tty = false; // a hang-up would come as SIGHUP instead
    ASSERT_TRUE(t.spawn({GLYPH_DEMO}, o));
    ASSERT_TRUE(t.wait_for_text("keys:", kLimitMs));
    t.close_terminal();
    ASSERT_TRUE(t.wait_exit(kLimitMs));
    EXPECT_NE(t.exit_code(), 0);
    EXPECT_EQ(t.term_signal(), 0);
    const std::string text = test_files::read_file(err);
    EXPECT_NE(text.find("glyph_demo: the terminal closed"), std::string::npos) << text;
}

TEST(TerminalDisplay, StartupLinesFollowEarlierOutput) {
    Terminal t(25, 80);
    t.feed_emulator("$ earlier output\r\n$ glyph_demo --lines\r\n");
    start_demo(t, TRUECOLOUR, {"--lines"});
    ASSERT_TRUE(t.wait_for_text("second line", kLimitMs)) << t.screen_text();
    t.wait_settled(kLimitMs);
    EXPECT_EQ(t.row_text(1).substr(0, 16), "$ earlier output");
    EXPECT_EQ(t.row_text(3).substr(0, 10), "first line");
    EXPECT_EQ(t.row_text(4).substr(0, 11), "second line");
    t.send(" ");
    ASSERT_TRUE(t.wait_exit(kLimitMs));
    EXPECT_EQ(t.cursor_row(), 5);
    EXPECT_EQ(t.row_text(2).substr(0, 20), "$ glyph_demo --lines");
}

TEST(TerminalDisplay, StartupLinesBelowATallHistory) {
    // The cursor is below the 25 rows of the PC screen: the terminal scrolls.
    Terminal t(30, 80);
    std::string history;
    for (int i = 1; i <= 28; ++i)
        history += "history " + std::to_string(i) + "\r\n";
    t.feed_emulator(history);
    start_demo(t, TRUECOLOUR, {"--lines"});
    ASSERT_TRUE(t.wait_for_text("second line", kLimitMs)) << t.screen_text();
    t.wait_settled(kLimitMs);
    int row = 0;
    for (int y = 1; y <= 30; ++y)
        if (t.row_text(y).rfind("first line", 0) == 0) row = y;
    ASSERT_GT(row, 1) << t.screen_text();
    EXPECT_LE(row, 25);
    EXPECT_EQ(t.row_text(row - 1).substr(0, 10), "history 28") << t.screen_text();
    EXPECT_EQ(t.row_text(row + 1).substr(0, 11), "second line");
    t.send(" ");
    ASSERT_TRUE(t.wait_exit(kLimitMs));
}

} // namespace

namespace {

// Answers the program's cursor queries by hand, one reply per query, and
// its device attributes queries as a VT220 would, up to the one after the
// last reply.
bool answer_queries(Terminal &t, const std::vector<std::string> &replies) {
    size_t seen = 0, next = 0;
    for (bool last_answered = false; !last_answered;) {
        size_t cursor = t.output().find("\x1b[6n", seen);
        size_t attributes = t.output().find("\x1b[c", seen);
        if (cursor == std::string::npos && attributes == std::string::npos) {
            if (!t.pump(kLimitMs)) return false;
            continue;
        }
        if (cursor < attributes) {
            seen = cursor + 4;
            t.send(replies[next++]);
        } else {
            seen = attributes + 3;
            t.send("\x1b[?62;22c");
            last_answered = next == replies.size();
        }
    }
    return true;
}

// The cursor at the start, after the block glyph, and (after a warning)
// where the warning left it: two columns on is a wide glyph; at the right
// edge the cursor cannot move on, which tells nothing.
TEST(TerminalDisplay, WideBlockGlyphsAreReported) {
    struct Case {
        const char *what;
        std::vector<std::string> replies;
        bool warned;
    } cases[] = {
        {"two cells", {"\x1b[1;1R", "\x1b[1;3R", "\x1b[5;1R"}, true},
        {"one cell", {"\x1b[1;1R", "\x1b[1;2R"}, false},
        {"at the right edge", {"\x1b[1;80R", "\x1b[1;80R"}, false},
    };
    for (const Case &c : cases) {
        const test_files::TempDir tmp;
        std::string err = tmp.path() + "/glyph_demo_wide.err";
        Terminal t(25, 80);
        pty_vterm::Options o;
        o.env = TRUECOLOUR;
        o.stderr_path = err;
        o.answer_queries = false;
        ASSERT_TRUE(t.spawn({GLYPH_DEMO}, o));
        ASSERT_TRUE(answer_queries(t, c.replies)) << c.what;
        ASSERT_TRUE(t.wait_for_text("keys:", kLimitMs)) << c.what;
        t.send("\x11");
        ASSERT_TRUE(t.wait_exit(kLimitMs));
        const std::string text = test_files::read_file(err);
        EXPECT_EQ(text.find("two cells wide") != std::string::npos, c.warned) << c.what << text;
    }
}

// Where the terminal does not say where its cursor is, the picture starts
// from a clear screen at the top.
TEST(TerminalDisplay, TerminalThatDoesNotTellTheCursorStartsFromAClearScreen) {
    struct Case {
        const char *what;
        bool answers, tells_cursor;
    } cases[] = {{"silent", false, false}, {"answering all but the cursor query", true, false}};
    for (const Case &c : cases) {
        Terminal t(25, 80);
        t.feed_emulator("old text\r\n");
        pty_vterm::Options o;
        o.env = TRUECOLOUR;
        o.answer_queries = c.answers;
        o.answer_cursor_queries = c.tells_cursor;
        ASSERT_TRUE(t.spawn({GLYPH_DEMO, "--lines"}, o));
        ASSERT_TRUE(t.wait_for_text("second line", kLimitMs)) << c.what << "\n" << t.screen_text();
        EXPECT_EQ(t.row_text(1).substr(0, 10), "first line") << c.what;
        EXPECT_FALSE(t.contains("old text")) << c.what;
        t.send(" ");
        ASSERT_TRUE(t.wait_exit(kLimitMs)) << c.what;
        EXPECT_EQ(t.exit_code(), 0) << c.what;
    }
}

// A terminal with the keyboard protocol sends Esc as a sequence of its own,
// so no wait tells it from the start of another; the terminal gets its own
// keyboard mode back whenever the program gives it back.
TEST(TerminalDisplay, KeyboardProtocolOnWhileTheTerminalIsTheProgramsOnly) {
    enum class Leaving { kKey, kSignal, kStopAndContinue };
    struct Case {
        const char *what;
        Leaving how;
    } cases[] = {{"a key", Leaving::kKey},
                 {"SIGTERM", Leaving::kSignal},
                 {"a stop and a continue", Leaving::kStopAndContinue}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Terminal t(25, 80);
        pty_vterm::Options o;
        o.env = TRUECOLOUR;
        o.keyboard_protocol = true;
        o.job_control = true;
        ASSERT_TRUE(t.spawn({GLYPH_DEMO}, o));
        ASSERT_TRUE(t.wait_for_text("keys:", kLimitMs));
        EXPECT_EQ(t.keyboard_pushes(), 1u);
        EXPECT_EQ(t.keyboard_flags(), 1); // disambiguate
        // Esc, then Alt+x and Control+c as the protocol reports them: each
        // the PC's bytes at once.
        t.send("\x1b[27u\x1b[120;3u\x1b[99;5u");
        ASSERT_TRUE(t.wait_for_text("keys: 1B 00 2D 03 ", kLimitMs)) << t.row_text(20);
        switch (c.how) {
        case Leaving::kKey:
            t.send("\x1b[113;5u"); // Control+q
            ASSERT_TRUE(t.wait_exit(kLimitMs));
            EXPECT_EQ(t.exit_code(), 0);
            break;
        case Leaving::kSignal:
            t.kill(SIGTERM);
            ASSERT_TRUE(t.wait_exit(kLimitMs));
            break;
        case Leaving::kStopAndContinue:
            t.kill(SIGTSTP);
            ASSERT_TRUE(t.wait_until([&] { return t.stopped(); }, kLimitMs));
            while (t.pump(0)) {
            }
            EXPECT_EQ(t.keyboard_pushes(), 0u) << "while stopped";
            t.kill(SIGCONT);
            ASSERT_TRUE(t.wait_until([&] { return t.keyboard_pushes() == 1; }, kLimitMs));
            t.send("\x1b[113;5u");
            ASSERT_TRUE(t.wait_exit(kLimitMs));
            break;
        }
        EXPECT_EQ(t.keyboard_pushes(), 0u);
        EXPECT_EQ(t.keyboard_flags(), 0);
    }
    // A terminal without it is never asked to turn it on.
    Terminal t(25, 80);
    start_demo(t, TRUECOLOUR);
    ASSERT_TRUE(t.wait_for_text("keys:", kLimitMs));
    t.send("\x11");
    ASSERT_TRUE(t.wait_exit(kLimitMs));
    EXPECT_EQ(t.output().find("\x1b[>"), std::string::npos);
}

} // namespace

namespace {

TEST(NativeDisplay, WithoutTerminalOrDisplayItSaysSo) {
    // No display variable, input from /dev/null and output into a pipe leave the demo neither a
    // terminal nor a display. The shell adds the exit status to the same output.
    std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") +
                      GLYPH_DEMO + " </dev/null 2>&1; echo rc=$?";
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[256];
    while (fgets(buf, sizeof buf, p))
        out += buf;
    pclose(p);
    // The exact match also shows that no escape sequence was written before giving up.
    EXPECT_EQ(out, "glyph_demo: needs a terminal or a graphical display\nrc=1\n");
}

} // namespace
