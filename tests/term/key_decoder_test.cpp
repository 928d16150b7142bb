// Key bytes from the sequences that common terminals send, as a table.
#include "key_decoder.h"

#include "cp437.h"
#include "key_cases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using keycases::hex;

// One read from the terminal: its bytes and the time in milliseconds at which they arrive. The
// time reaches the decoder as a plain number, so a case can put 80 ms between two reads without
// waiting for them.
struct Chunk {
    long long at_ms;
    std::string bytes;
};

// The expected keys are the decoder's flat output: one byte for a plain key, a zero and a second
// byte for an extended one. An empty list means the input must type nothing. The braces pick the
// vector's list constructor, so {8, 8} is two backspaces, not eight bytes of 8.
struct Case {
    const char *what;
    std::vector<Chunk> input;
    std::vector<unsigned char> keys;
};

// One decoder takes all the chunks, so a sequence cut between two reads is completed by the next.
// Nothing calls expire between chunks: with Esc at 0 and "a" at 80, feed itself has to settle the
// pending Esc from the new time before it takes the new byte.
std::vector<unsigned char> decode(const std::vector<Chunk> &input) {
    term::KeyDecoder d;
    std::vector<unsigned char> out;
    long long last = 0;
    for (const Chunk &c : input) {
        d.feed(reinterpret_cast<const unsigned char *>(c.bytes.data()), c.bytes.size(), c.at_ms,
               out);
        last = c.at_ms;
    }
    // A trailing Esc or a broken-off sequence is still undecided after the last read. A second
    // later its wait is over, so it is given out or dropped before the result is compared.
    d.expire(last + 1000, out);
    return out;
}

// The whole input in a single read, so no wait can run out inside it. A literal turned into
// std::string ends at its first NUL, which is why the Ctrl+Space case builds its string with a
// length.
std::vector<Chunk> at0(const std::string &s) {
    return {{0, s}};
}

using K = std::vector<unsigned char>;
// Extended keys are a zero and then the scan code. The zero is what tells Up from a typed H, which
// is 0x48 too.
const K UP = {0, 0x48}, DOWN = {0, 0x50}, LEFT = {0, 0x4B}, RIGHT = {0, 0x4D};
const K HOME = {0, 0x47}, END = {0, 0x4F}, PGUP = {0, 0x49}, PGDN = {0, 0x51};
const K INS = {0, 0x52}, DEL = {0, 0x53};
// Unmodified function keys, for n from 1 to 12. F1 to F10 run from 0x3B to 0x44; F11 and F12 do
// not follow on, as the sum would give 0x45 and 0x46, so they are picked out first.
K fkey(int n) {
    if (n == 11) return {0, 0x85};
    if (n == 12) return {0, 0x86};
    return {0, static_cast<unsigned char>(0x3A + n)};
}
// Joined without separators, because the decoder's output has no marks between keys: UP and DOWN
// become 0, 0x48, 0, 0x50.
K cat(std::initializer_list<K> parts) {
    K k;
    for (const K &p : parts)
        k.insert(k.end(), p.begin(), p.end());
    return k;
}

// A \x escape takes in every hex digit after it, so Esc directly followed by a digit or a letter
// from a to f must be split into two literals, or both would be read as one number. Each row gets
// a new decoder, so rows can be added or moved freely.
const Case CASES[] = {
    // Plain keys and control characters.
    {"enter, tab, ctrl-c, ctrl-z", at0("\r\t\x03\x1a"), {13, 9, 3, 26}},
    {"backspace as DEL and as BS", at0("\x7f\x08"), {8, 8}},
    {"ctrl-j stays a line feed", at0("\n"), {10}},
    {"ctrl-space sends NUL", at0(std::string("\0", 1)), {0, 0x03}},
    // xterm, VTE, kitty, alacritty: normal and application cursor mode.
    {"xterm arrows", at0("\x1b[A\x1b[B\x1b[D\x1b[C"), cat({UP, DOWN, LEFT, RIGHT})},
    {"application cursor arrows", at0("\x1bOA\x1bOB\x1bOD\x1bOC"), cat({UP, DOWN, LEFT, RIGHT})},
    {"xterm home/end", at0("\x1b[H\x1b[F\x1bOH\x1bOF"), cat({HOME, END, HOME, END})},
    {"editing keys", at0("\x1b[2~\x1b[3~\x1b[5~\x1b[6~"), cat({INS, DEL, PGUP, PGDN})},
    // Modified keys give the PC's own codes: Ctrl+Up 0x8D, Shift+Down as Down,
    // Alt+Left 0x9B, Ctrl+Alt+Shift+Right as Alt+Right 0x9D.
    {"modified arrows",
     at0("\x1b[1;5A\x1b[1;2B\x1b[1;3D\x1b[1;8C"),
     {0, 0x8D, 0, 0x50, 0, 0x9B, 0, 0x9D}},
    {"modified home and page keys",
     at0("\x1b[1;5H\x1b[5;5~\x1b[6;2~"),
     {0, 0x77, 0, 0x84, 0, 0x51}},
    {"old xterm modified SS3 arrow", at0("\x1bO5B"), {0, 0x91}},
    {"F1-F4 as SS3", at0("\x1bOP\x1bOQ\x1bOR\x1bOS"), cat({fkey(1), fkey(2), fkey(3), fkey(4)})},
    {"F1-F4 modified (CSI 1;m P)", at0("\x1b[1;2P\x1b[1;5Q\x1b[1;3S"), {0, 0x54, 0, 0x5F, 0, 0x6B}},
    {"F5-F12", at0("\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~"),
     cat({fkey(5), fkey(6), fkey(7), fkey(8), fkey(9), fkey(10), fkey(11), fkey(12)})},
    {"modified F5 and F12", at0("\x1b[15;5~\x1b[24;2~"), {0, 0x62, 0, 0x88}},
    {"shift-tab", at0("\x1b[Z"), {0, 0x0F}},
    // tmux, screen, PuTTY, rxvt: VT220 numbers.
    {"tmux/screen home/end", at0("\x1b[1~\x1b[4~"), cat({HOME, END})},
    {"rxvt home/end", at0("\x1b[7~\x1b[8~"), cat({HOME, END})},
    {"rxvt/PuTTY F1-F4", at0("\x1b[11~\x1b[12~\x1b[13~\x1b[14~"),
     cat({fkey(1), fkey(2), fkey(3), fkey(4)})},
    {"rxvt shifted and controlled keys",
     at0("\x1b[2$\x1b[3^\x1b[5^\x1b[11^\x1b[7$"),
     {0, 0x52, 0, 0x93, 0, 0x84, 0, 0x5E, 0, 0x47}},
    {"rxvt shifted and controlled arrows",
     at0("\x1b[a\x1b[b\x1bOc\x1bOd"),
     {0, 0x48, 0, 0x50, 0, 0x74, 0, 0x73}},
    // Linux console (and PuTTY in its Linux mode).
    {"linux console F1-F5", at0("\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"),
     cat({fkey(1), fkey(2), fkey(3), fkey(4), fkey(5)})},
    {"keypad centre gives nothing", at0("\x1b[G\x1b[E\x1bOE"), {}},
    // Keypad in application mode.
    {"keypad enter and digits", at0("\x1bOM\x1bOp\x1bOy\x1bOk"), {13, '0', '9', '+'}},
    // Alt with a key: Esc prefix in the same read.
    {"alt+letter",
     at0("\x1b"
         "a\x1bZ\x1bm"),
     {0, 0x1E, 0, 0x2C, 0, 0x32}},
    {"alt+digit",
     at0("\x1b"
         "1\x1b"
         "0"),
     {0, 0x78, 0, 0x81}},
    {"esc then enter", at0("\x1b\r"), {27, 13}},
    // Esc and its timeout.
    {"lone esc", at0("\x1b"), {27}},
    {"esc then a key after the timeout", {{0, "\x1b"}, {80, "a"}}, {27, 'a'}},
    {"esc then a key within the timeout is alt", {{0, "\x1b"}, {20, "a"}}, {0, 0x1E}},
    {"esc esc", at0("\x1b\x1b"), {27, 27}},
    {"esc then an arrow", at0("\x1b\x1b[A"), cat({{27}, UP})},
    {"esc, arrow in separate reads", {{0, "\x1b"}, {100, "\x1b[A"}}, cat({{27}, UP})},
    {"sequence split across reads", {{0, "\x1b"}, {5, "["}, {30, "1;5"}, {60, "A"}}, {0, 0x8D}},
    // Typed characters in UTF-8.
    {"cp437 letters", at0("\xc3\xa9\xc3\x87\xc2\xa3"), {0x82, 0x80, 0x9C}},
    {"box glyph typed", at0("\xe2\x96\x91"), {0xB0}},
    {"no cp437 glyph: dropped", at0("x\xe2\x82\xacy\xf0\x9f\x98\x80z"), {'x', 'y', 'z'}},
    {"control-range glyph dropped", at0("\xe2\x98\xba"), {}},
    {"broken utf-8 dropped, next byte kept",
     at0("\xc3"
         "A\xa9\xff"
         "B"),
     {'A', 'B'}},
    {"overlong utf-8 dropped",
     at0("\xe0\x81\x81"
         "c"),
     {'c'}},
    {"utf-8 split across reads", {{0, "\xc3"}, {3, "\xa9"}}, {0x82}},
    // Sequences no key sends, or broken off: swallowed whole.
    {"unknown CSI swallowed",
     at0("\x1b[999z"
         "a"),
     {'a'}},
    {"device attributes reply swallowed",
     at0("\x1b[?1;2c"
         "b"),
     {'b'}},
    {"unknown tilde number swallowed", at0("\x1b[99~\x1b[1;5~x"), {0, 0x77, 'x'}}, // Ctrl+Home
    {"CSI broken by a new sequence", at0("\x1b[1;5\x1b[B"), DOWN},
    {"CSI broken by a control key", at0("\x1b[1\r"), {13}},
    {"unfinished CSI dropped after its timeout", {{0, "\x1b[12"}, {1000, "7"}}, {'7'}},
    {"focus events swallowed",
     at0("\x1b[I\x1b[O"
         "q"),
     {'q'}},
    {"colour reports swallowed",
     at0("\x1b]11;rgb:0000/0000/0000\x07x\x1b]10;rgb:ffff/ffff/ffff\x1b\\y"),
     {'x', 'y'}},
    {"colour report broken by a key sequence", at0("\x1b]11;rgb:00\x1b[A"), UP},
    // Reports a terminal sends unasked or left on: nothing typed.
    {"X10 mouse report", at0("\x1b[M #$a"), {'a'}},
    {"X10 mouse report with coordinates above 95",
     at0("\x1b[M\x20\xff\xfe"
         "b"),
     {'b'}},
    {"UTF-8 mouse report (1005)",
     at0("\x1b[M\x20\xc3\xa0\xc2\xa1"
         "c"),
     {'c'}},
    {"mouse report split across reads", {{0, "\x1b[M"}, {2, " #"}, {4, "$d"}}, {'d'}},
    {"SGR mouse press and release", at0("\x1b[<0;12;5M\x1b[<0;12;5me"), {'e'}},
    {"urxvt mouse report", at0("\x1b[32;12;5Mf"), {'f'}},
    {"DCS reply (DECRQSS)", at0("\x1bP1$r0m\x1b\\g"), {'g'}},
    {"DCS reply ended by BEL", at0("\x1bP>|xterm(390)\x07h"), {'h'}},
    {"APC, PM and SOS strings", at0("\x1b_Gi=1;OK\x1b\\\x1b^pm\x1b\\\x1bXsos\x1b\\i"), {'i'}},
    {"DCS in pieces", {{0, "\x1bP1$"}, {3, "r0"}, {6, "m\x1b"}, {9, "\\j"}}, {'j'}},
    {"alt+shift+p alone", at0("\x1bP"), {0, 0x19}},
    {"alt+shift+p, later a key", {{0, "\x1bP"}, {80, "k"}}, {0, 0x19, 'k'}},
    {"alt+^ alone", at0("\x1b^"), {27, '^'}},
    {"late cursor report swallowed",
     at0("\x1b[12;40R"
         "k"),
     {'k'}},
    // Paste arrives as typed text.
    {"bracketed paste", at0("\x1b[200~hi \xc3\xa9\x1b[201~"), {'h', 'i', ' ', 0x82}},
    // Keyboard protocols with character codes.
    {"modifyOtherKeys", at0("\x1b[27;5;13~\x1b[27;2;65~\x1b[27;5;97~"), {10, 'A', 1}},
    {"CSI u", at0("\x1b[13u\x1b[27u\x1b[127;1u\x1b[233u\x1b[97;3u"), {13, 27, 8, 0x82, 0, 0x1E}},
};

TEST(KeyDecoder, SequencesOfEachTerminalFamily) {
    for (const Case &c : CASES)
        EXPECT_EQ(hex(decode(c.input)), hex(c.keys)) << c.what;
}

// What xterm sends for a key press: the legacy sequences for unmodified
// keys, its modifier parameter on the function and cursor keys, and
// modifyOtherKeys for the other keys held with a modifier.
std::string xterm_sends(const keycases::KeyCase &k) {
    // The modifier parameter is 1 plus a bit for each modifier: Ctrl+Shift gives 1 + 1 + 4 = 6. A
    // key without modifiers gives 1, so anything above 1 means modified.
    const int param = 1 + (k.mods.shift ? 1 : 0) + (k.mods.alt ? 2 : 0) + (k.mods.ctrl ? 4 : 0);
    const std::string m = std::to_string(param);
    const bool modified = param > 1;
    // Ctrl+a, for example, becomes CSI 27;5;97~.
    auto other_key = [&](char32_t code) {
        return "\x1b[27;" + m + ";" + std::to_string(static_cast<unsigned long>(code)) + "~";
    };
    if (!k.named) {
        // Shift alone does not count here: such a key is sent as its plain character.
        if (modified && (k.mods.ctrl || k.mods.alt)) return other_key(k.ch);
        std::string s;
        cp437::append_code_point(s, k.ch);
        return s;
    }
    // For the keys ending in ~ the number identifies the key. For those ending in a letter the
    // letter does, and the number is a 1 that only holds the first place when a modifier follows.
    struct Sequence {
        pckeys::Key key;
        int number;
        char final_byte;
        bool ss3; // unmodified, SS3 and the final byte
    };
    // The numbers skip 16 and 22, so they are listed and not computed from the key.
    static const Sequence kSequences[] = {
        {pckeys::kF1, 1, 'P', true},      {pckeys::kF2, 1, 'Q', true},
        {pckeys::kF3, 1, 'R', true},      {pckeys::kF4, 1, 'S', true},
        {pckeys::kF5, 15, '~', false},    {pckeys::kF6, 17, '~', false},
        {pckeys::kF7, 18, '~', false},    {pckeys::kF8, 19, '~', false},
        {pckeys::kF9, 20, '~', false},    {pckeys::kF10, 21, '~', false},
        {pckeys::kF11, 23, '~', false},   {pckeys::kF12, 24, '~', false},
        {pckeys::kUp, 1, 'A', false},     {pckeys::kDown, 1, 'B', false},
        {pckeys::kLeft, 1, 'D', false},   {pckeys::kRight, 1, 'C', false},
        {pckeys::kHome, 1, 'H', false},   {pckeys::kEnd, 1, 'F', false},
        {pckeys::kPgUp, 5, '~', false},   {pckeys::kPgDn, 6, '~', false},
        {pckeys::kInsert, 2, '~', false}, {pckeys::kDelete, 3, '~', false},
    };
    for (const Sequence &q : kSequences) {
        if (q.key != k.key) continue;
        // Tested before the SS3 form, since a modified F1 is sent as CSI: Shift+F1 is CSI 1;2P,
        // Ctrl+Up CSI 1;5A and Shift+F5 CSI 15;2~.
        if (modified) return "\x1b[" + std::to_string(q.number) + ";" + m + q.final_byte;
        if (q.ss3) return std::string("\x1bO") + q.final_byte;
        if (q.final_byte == '~') return "\x1b[" + std::to_string(q.number) + "~";
        return std::string("\x1b[") + q.final_byte;
    }
    static const char kCodes[] = {13, 27, 127, 9}; // Enter Esc Backspace Tab
    // Relies on these four keys being consecutive in pckeys, in the order of the array. A named
    // key must be in one of the two tables, or the index falls outside this one.
    const char code = kCodes[k.key - pckeys::kEnter];
    // Plain Backspace sends 127, but with a modifier it is reported by code 8, so Ctrl+Backspace
    // is CSI 27;5;8~.
    return modified ? other_key(code == 127 ? 8 : code) : std::string(1, code);
}

// Each shared key case is encoded as xterm would send it, decoded again and compared with the
// bytes the table expects. Plain Esc is a lone 27 here and comes out through the final expire in
// decode.
TEST(KeyDecoder, GivesWhatEveryFrontEndGives) {
    for (const keycases::KeyCase &k : keycases::cases())
        EXPECT_EQ(hex(decode(at0(xterm_sends(k)))), hex(k.bytes)) << k.name;
}

// CSI 1;7R has two readings: the cursor at row 1, column 7, or F3 with Ctrl and Alt, whose
// parameter is 1 + 2 + 4 = 7. The bytes alone cannot settle it, so the caller says whether a
// report is due.
TEST(KeyDecoder, CursorReportWhileExpected) {
    term::KeyDecoder d;
    std::vector<unsigned char> out;
    d.expect_cursor_report(true);
    std::string in = "x\x1b[1;7Ry";
    d.feed(reinterpret_cast<const unsigned char *>(in.data()), in.size(), 0, out);
    int row = 0, col = 0;
    ASSERT_TRUE(d.take_cursor_report(row, col));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 7);
    // The report leaves no bytes among the keys, and those typed on either side of it keep their
    // order.
    EXPECT_EQ(hex(out), hex({'x', 'y'}));
    // Not expected: row 1 is Shift+F3, as xterm sends it.
    d.expect_cursor_report(false);
    // feed appends to the vector, so the keys of the first part have to go before the next
    // comparison.
    out.clear();
    in = "\x1b[1;2R";
    d.feed(reinterpret_cast<const unsigned char *>(in.data()), in.size(), 0, out);
    EXPECT_EQ(hex(out), hex({0, 0x56})); // Shift+F3
    // The first report was already taken and the second sequence became a key, so nothing is left
    // to take.
    EXPECT_FALSE(d.take_cursor_report(row, col));
}

// The deadline is a point in time on the caller's clock, or -1 when no wait is running. The times
// used here fit only an Esc wait longer than 20 ms and at most 50 ms, so changing kEscTimeoutMs
// beyond that range means changing them too.
TEST(KeyDecoder, DeadlineOnlyWhileSomethingIsPending) {
    term::KeyDecoder d;
    std::vector<unsigned char> out;
    EXPECT_EQ(d.deadline(), -1);
    const unsigned char esc = 27;
    d.feed(&esc, 1, 100, out);
    EXPECT_EQ(d.deadline(), 100 + term::KeyDecoder::kEscTimeoutMs);
    // Before the deadline expire must leave Esc pending, as a key arriving now would still make it
    // Alt.
    d.expire(120, out);
    EXPECT_TRUE(out.empty());
    d.expire(150, out);
    EXPECT_EQ(hex(out), hex({27}));
    EXPECT_EQ(d.deadline(), -1);
}

} // namespace
