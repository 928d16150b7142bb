#include "key_decoder.h"

#include "cp437.h"

#include <cstdlib>

namespace term {
namespace {

enum : unsigned char {
    SC_CTRL_2 = 0x03,
    SC_SHIFT_TAB = 0x0F,
    SC_F1 = 0x3B,
    SC_HOME = 0x47,
    SC_UP = 0x48,
    SC_PGUP = 0x49,
    SC_LEFT = 0x4B,
    SC_RIGHT = 0x4D,
    SC_END = 0x4F,
    SC_DOWN = 0x50,
    SC_PGDN = 0x51,
    SC_INSERT = 0x52,
    SC_DELETE = 0x53,
    SC_F11 = 0x85,
    SC_F12 = 0x86,
};

// Alt with a letter gives the letter key's scan code; with a digit, 0x78-0x81.
constexpr unsigned char ALT_LETTER[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                          0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                          0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// The number of "CSI n ~" (and rxvt's "CSI n $ ^ @") for each key.
struct TildeKey {
    int number;
    unsigned char scan;
};
constexpr TildeKey TILDE_KEYS[] = {
    {1, SC_HOME},    {2, SC_INSERT},  {3, SC_DELETE},  {4, SC_END},     {5, SC_PGUP},
    {6, SC_PGDN},    {7, SC_HOME},    {8, SC_END},     {11, SC_F1},     {12, SC_F1 + 1},
    {13, SC_F1 + 2}, {14, SC_F1 + 3}, {15, SC_F1 + 4}, {17, SC_F1 + 5}, {18, SC_F1 + 6},
    {19, SC_F1 + 7}, {20, SC_F1 + 8}, {21, SC_F1 + 9}, {23, SC_F11},    {24, SC_F12},
};

void extended(std::vector<unsigned char> &out, unsigned char scan) {
    out.push_back(0);
    out.push_back(scan);
}

// A character the keyboard typed, as the code page byte that shows it.
void typed(std::vector<unsigned char> &out, char32_t c) {
    if (c >= 1 && c < 0x80) {
        out.push_back(c == 0x7F ? 8 : static_cast<unsigned char>(c));
        return;
    }
    int b = cp437::from_unicode(c);
    // Glyphs in the control range would read as control keys: dropped.
    if (b >= 0x80) out.push_back(static_cast<unsigned char>(b));
}

// Numeric parameters of a sequence ("1;5" -> {1, 5}); empty ones read as 0.
std::vector<long> numbers(const std::string &params) {
    std::vector<long> v;
    long cur = 0;
    bool any = false;
    for (char c : params) {
        if (c >= '0' && c <= '9') {
            if (cur < 100000) cur = cur * 10 + (c - '0');
            any = true;
        } else if (c == ';' || c == ':') {
            v.push_back(cur);
            cur = 0;
            any = true;
        }
    }
    if (any) v.push_back(cur);
    return v;
}

bool only_digits_and_separators(const std::string &params) {
    for (char c : params)
        if (!((c >= '0' && c <= '9') || c == ';' || c == ':')) return false;
    return true;
}

// Final bytes shared by CSI and SS3: the cursor block and F1-F4.
bool letter_key(unsigned char f, std::vector<unsigned char> &out) {
    switch (f) {
    case 'A':
    case 'a': // rxvt: shifted (CSI) or with Control (SS3)
        extended(out, SC_UP);
        return true;
    case 'B':
    case 'b':
        extended(out, SC_DOWN);
        return true;
    case 'C':
    case 'c':
        extended(out, SC_RIGHT);
        return true;
    case 'D':
    case 'd':
        extended(out, SC_LEFT);
        return true;
    case 'H':
        extended(out, SC_HOME);
        return true;
    case 'F':
        extended(out, SC_END);
        return true;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        extended(out, static_cast<unsigned char>(SC_F1 + (f - 'P')));
        return true;
    case 'Z':
        extended(out, SC_SHIFT_TAB);
        return true;
    default:
        return false;
    }
}

} // namespace

bool is_known_scan_code(unsigned char code) {
    if (code == SC_CTRL_2 || code == SC_SHIFT_TAB) return true;
    for (unsigned char s : ALT_LETTER)
        if (s == code) return true;
    if (code >= 0x78 && code <= 0x81) return true; // Alt with a digit
    if (code >= SC_F1 && code <= SC_F1 + 9) return true;
    switch (code) {
    case SC_HOME:
    case SC_UP:
    case SC_PGUP:
    case SC_LEFT:
    case SC_RIGHT:
    case SC_END:
    case SC_DOWN:
    case SC_PGDN:
    case SC_INSERT:
    case SC_DELETE:
    case SC_F11:
    case SC_F12:
        return true;
    default:
        return false;
    }
}

long long KeyDecoder::deadline() const {
    switch (state_) {
    case State::Ground:
        return -1;
    case State::Esc:
        return started_ms_ + ESC_TIMEOUT_MS;
    default:
        return started_ms_ + SEQUENCE_TIMEOUT_MS;
    }
}

bool KeyDecoder::take_cursor_report(int &row, int &col) {
    if (!have_report_) return false;
    row = report_row_;
    col = report_col_;
    have_report_ = false;
    return true;
}

void KeyDecoder::expire(long long now_ms, std::vector<unsigned char> &out) {
    long long d = deadline();
    if (d < 0 || now_ms < d) return;
    if (state_ == State::Esc) out.push_back(27);
    // Anything else left unfinished was not a key: dropped.
    state_ = State::Ground;
    params_.clear();
}

void KeyDecoder::feed(const unsigned char *data, size_t len, long long now_ms,
                      std::vector<unsigned char> &out) {
    expire(now_ms, out);
    for (size_t i = 0; i < len; ++i)
        byte(data[i], now_ms, out);
}

void KeyDecoder::start_sequence(State s, long long now) {
    state_ = s;
    started_ms_ = now;
    params_.clear();
}

void KeyDecoder::byte(unsigned char b, long long now, std::vector<unsigned char> &out) {
    switch (state_) {
    case State::Ground:
        ground(b, now, out);
        return;

    case State::Esc:
        state_ = State::Ground;
        if (b == '[') {
            start_sequence(State::Csi, now);
        } else if (b == 'O') {
            start_sequence(State::Ss3, now);
        } else if (b == ']') {
            start_sequence(State::Osc, now); // a reply such as a colour report
        } else if (b == '\\') {
            // the end of a string sequence whose start was lost
        } else if (b >= 'a' && b <= 'z') {
            extended(out, ALT_LETTER[b - 'a']);
        } else if (b >= 'A' && b <= 'Z') {
            extended(out, ALT_LETTER[b - 'A']);
        } else if (b >= '1' && b <= '9') {
            extended(out, static_cast<unsigned char>(0x78 + (b - '1')));
        } else if (b == '0') {
            extended(out, 0x81);
        } else {
            // Esc and then another key (a second Esc included): both count.
            out.push_back(27);
            ground(b, now, out);
        }
        return;

    case State::Csi:
        if (b == '[' && params_.empty()) {
            state_ = State::LinuxFn; // the Linux console's F1-F5: CSI [ A..E
            return;
        }
        if ((b == '$' || b == '^' || b == '@') && !params_.empty() &&
            only_digits_and_separators(params_)) {
            finish_csi(b, out); // rxvt's modified editing and function keys
            return;
        }
        if (b >= 0x20 && b <= 0x3F) {
            if (params_.size() < 64) params_ += static_cast<char>(b);
            return;
        }
        if (b >= 0x40 && b <= 0x7E) {
            finish_csi(b, out);
            return;
        }
        // Broken off by a byte that cannot belong to it: the sequence is lost,
        // the byte is a key of its own.
        state_ = State::Ground;
        ground(b, now, out);
        return;

    case State::Ss3:
        if ((b >= '0' && b <= '9') || b == ';') {
            if (params_.size() < 64) params_ += static_cast<char>(b);
            return;
        }
        if (b >= 0x40 && b <= 0x7E) {
            finish_ss3(b, out);
            return;
        }
        state_ = State::Ground;
        ground(b, now, out);
        return;

    case State::Osc:
        // Ends with BEL or ESC backslash; a C0 byte other than ESC breaks it off.
        if (b == 7) {
            state_ = State::Ground;
        } else if (b == 27) {
            state_ = State::OscEsc;
        } else if (b < 0x20) {
            state_ = State::Ground;
            ground(b, now, out);
        }
        return;

    case State::OscEsc:
        state_ = State::Ground;
        if (b != '\\') byte(27, now, out), byte(b, now, out);
        return;

    case State::LinuxFn:
        state_ = State::Ground;
        if (b >= 'A' && b <= 'E') {
            extended(out, static_cast<unsigned char>(SC_F1 + (b - 'A')));
        } else if (b < 0x20 || b > 0x7E) {
            ground(b, now, out);
        }
        return;

    case State::Utf8:
        if ((b & 0xC0) == 0x80) {
            utf8_code_ = (utf8_code_ << 6) | (b & 0x3F);
            if (--utf8_left_ == 0) {
                state_ = State::Ground;
                char32_t c = utf8_code_;
                bool overlong = (utf8_len_ == 3 && c < 0x800) || (utf8_len_ == 4 && c < 0x10000);
                bool surrogate = c >= 0xD800 && c <= 0xDFFF;
                if (!overlong && !surrogate && c <= 0x10FFFF) typed(out, c);
            }
            return;
        }
        state_ = State::Ground; // a broken character is dropped
        ground(b, now, out);
        return;
    }
}

void KeyDecoder::ground(unsigned char b, long long now, std::vector<unsigned char> &out) {
    if (b == 27) {
        start_sequence(State::Esc, now);
    } else if (b == 0) {
        extended(out, SC_CTRL_2); // Control-Space / Control-@ sends NUL
    } else if (b == 0x7F || b == 0x08) {
        out.push_back(8);
    } else if (b < 0x80) {
        out.push_back(b);
    } else if (b >= 0xC2 && b <= 0xF4) {
        state_ = State::Utf8;
        started_ms_ = now;
        utf8_len_ = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        utf8_left_ = utf8_len_ - 1;
        utf8_code_ = b & (0x7F >> utf8_len_);
    }
    // Other bytes above 0x7F cannot start a character: dropped.
}

void KeyDecoder::finish_ss3(unsigned char f, std::vector<unsigned char> &out) {
    state_ = State::Ground;
    if (letter_key(f, out)) return;
    // The keypad in application mode.
    if (f == 'M') {
        out.push_back(13);
    } else if (f >= 'p' && f <= 'y') {
        out.push_back(static_cast<unsigned char>('0' + (f - 'p')));
    } else {
        static const char KEYPAD_FINALS[] = "jklmnoX";
        static const char KEYPAD_CHARS[] = "*+,-./=";
        for (int i = 0; KEYPAD_FINALS[i]; ++i)
            if (KEYPAD_FINALS[i] == f) out.push_back(static_cast<unsigned char>(KEYPAD_CHARS[i]));
    }
}

void KeyDecoder::finish_csi(unsigned char f, std::vector<unsigned char> &out) {
    state_ = State::Ground;
    bool plain = only_digits_and_separators(params_); // no private markers (<, =, >, ?)
    std::vector<long> n = numbers(params_);
    params_.clear();
    if (!plain) return;

    if (f == 'R' && n.size() == 2 && (expect_report_ || n[0] != 1)) {
        have_report_ = true;
        report_row_ = static_cast<int>(n[0]);
        report_col_ = static_cast<int>(n[1]);
        return;
    }
    if (f == '~' || f == '$' || f == '^' || f == '@') {
        if (n.empty()) return;
        if (n[0] == 27 && n.size() == 3 && f == '~') { // xterm modifyOtherKeys
            typed(out, static_cast<char32_t>(n[2]));
            return;
        }
        for (const TildeKey &k : TILDE_KEYS)
            if (k.number == n[0]) extended(out, k.scan);
        // 200/201 frame a paste, whose content then comes as typed keys.
        return;
    }
    if (f == 'u') { // kitty and fixterms: CSI code ; modifiers u
        if (!n.empty()) {
            if (n[0] == 27) {
                out.push_back(27);
            } else if (n[0] == 13 || n[0] == 9 || n[0] == 127 || n[0] == 8) {
                out.push_back(n[0] == 127 ? 8 : static_cast<unsigned char>(n[0]));
            } else if (n[0] >= 32) {
                typed(out, static_cast<char32_t>(n[0]));
            }
        }
        return;
    }
    letter_key(f, out);
}

} // namespace term
