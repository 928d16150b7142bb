#include "key_decoder.h"

#include "cp437.h"
#include "csi_u_keys.h"
#include "pc_keys.h"

#include <cstdlib>

namespace term {
namespace {

using pckeys::Key;
using pckeys::Mods;

// The number of "CSI n ~" (and rxvt's "CSI n $ ^ @") for each key.
struct TildeKey {
    int number;
    Key key;
};
constexpr TildeKey kTildeKeys[] = {
    {1, pckeys::kHome}, {2, pckeys::kInsert}, {3, pckeys::kDelete}, {4, pckeys::kEnd},
    {5, pckeys::kPgUp}, {6, pckeys::kPgDn},   {7, pckeys::kHome},   {8, pckeys::kEnd},
    {11, pckeys::kF1},  {12, pckeys::kF2},    {13, pckeys::kF3},    {14, pckeys::kF4},
    {15, pckeys::kF5},  {17, pckeys::kF6},    {18, pckeys::kF7},    {19, pckeys::kF8},
    {20, pckeys::kF9},  {21, pckeys::kF10},   {23, pckeys::kF11},   {24, pckeys::kF12},
};

constexpr Mods kShift{.shift = true}, kCtrl{.ctrl = true}, kAlt{.alt = true};

void append(std::vector<unsigned char> &out, pckeys::KeyBytes b) {
    out.insert(out.end(), b.begin(), b.end());
}

void typed(std::vector<unsigned char> &out, char32_t c) {
    if (auto b = pckeys::typed_byte(c)) out.push_back(*b);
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

// Final bytes shared by CSI and SS3: the cursor block and F1-F4. rxvt sends
// the cursor keys in lower case when shifted (CSI) or with Control (SS3).
bool letter_key(unsigned char f, Mods mods, Mods lower_case_mods, std::vector<unsigned char> &out) {
    static const struct {
        unsigned char final_byte;
        Key key;
    } kLetters[] = {{'A', pckeys::kUp},   {'B', pckeys::kDown}, {'C', pckeys::kRight},
                    {'D', pckeys::kLeft}, {'H', pckeys::kHome}, {'F', pckeys::kEnd},
                    {'P', pckeys::kF1},   {'Q', pckeys::kF2},   {'R', pckeys::kF3},
                    {'S', pckeys::kF4}};
    if (f == 'Z') {
        append(out, pckeys::key_bytes(pckeys::kTab, kShift));
        return true;
    }
    for (const auto &l : kLetters) {
        if (f == l.final_byte) {
            append(out, pckeys::key_bytes(l.key, mods));
            return true;
        }
        if (f == l.final_byte + ('a' - 'A') && l.final_byte <= 'D') {
            append(out, pckeys::key_bytes(l.key, lower_case_mods));
            return true;
        }
    }
    return false;
}

} // namespace

Mods xterm_mods(long param) {
    const long bits = param > 1 ? param - 1 : 0;
    return {.shift = (bits & 1) != 0, .ctrl = (bits & 4) != 0, .alt = (bits & 2) != 0};
}

void code_key(long code, Mods mods, std::vector<unsigned char> &out) {
    switch (code) {
    case 13:
        return append(out, pckeys::key_bytes(pckeys::kEnter, mods));
    case 9:
        return append(out, pckeys::key_bytes(pckeys::kTab, mods));
    case 27:
        return append(out, pckeys::key_bytes(pckeys::kEscape, mods));
    case 8:
    case 127:
        return append(out, pckeys::key_bytes(pckeys::kBackspace, mods));
    default:
        break;
    }
    if (code < 0 || code > 0x10FFFF) return;
    const pckeys::KeyBytes b = pckeys::char_key_bytes(static_cast<char32_t>(code), mods);
    if (!b.empty())
        append(out, b);
    else
        typed(out, static_cast<char32_t>(code));
}

long long KeyDecoder::deadline() const {
    switch (state_) {
    case State::kGround:
        return -1;
    case State::kEsc:
    case State::kStringStart:
        return started_ms_ + kEscTimeoutMs;
    default:
        return started_ms_ + kSequenceTimeoutMs;
    }
}

void KeyDecoder::expire(long long now_ms, std::vector<unsigned char> &out) {
    long long d = deadline();
    if (d < 0 || now_ms < d) return;
    State was = state_;
    state_ = State::kGround;
    params_.clear();
    if (was == State::kEsc) out.push_back(27);
    // A string introducer with nothing after it was Alt with that key.
    if (was == State::kStringStart) after_esc(string_intro_, now_ms, out);
    // Anything else left unfinished was not a key: dropped.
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
    case State::kGround:
        ground(b, now, out);
        return;

    case State::kEsc:
        state_ = State::kGround;
        if (b == '[') {
            start_sequence(State::kCsi, now);
        } else if (b == 'O') {
            start_sequence(State::kSs3, now);
        } else if (b == ']') {
            start_sequence(State::kString, now); // a reply such as a colour report
        } else if (b == 'P' || b == 'X' || b == '^' || b == '_') {
            // DCS, SOS, PM, APC: replies such as DECRQSS; alone, Alt with the key.
            start_sequence(State::kStringStart, now);
            string_intro_ = b;
        } else if (b == '\\') {
            // the end of a string sequence whose start was lost
        } else {
            after_esc(b, now, out);
        }
        return;

    case State::kStringStart:
        state_ = State::kString;
        byte(b, now, out);
        return;

    case State::kMouse:
        if (!mouse_byte(b)) ground(b, now, out);
        return;

    case State::kCsi:
        if (b == '[' && params_.empty()) {
            state_ = State::kLinuxFn; // the Linux console's F1-F5: CSI [ A..E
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
        if (b == 'M' && params_.empty()) {
            // An X10 mouse report: three raw characters follow.
            start_sequence(State::kMouse, now);
            mouse_left_ = 3;
            mouse_continuation_ = false;
            return;
        }
        if (b >= 0x40 && b <= 0x7E) {
            finish_csi(b, out);
            return;
        }
        // Broken off by a byte that cannot belong to it: the sequence is lost,
        // the byte is a key of its own.
        state_ = State::kGround;
        ground(b, now, out);
        return;

    case State::kSs3:
        if ((b >= '0' && b <= '9') || b == ';') {
            if (params_.size() < 64) params_ += static_cast<char>(b);
            return;
        }
        if (b >= 0x40 && b <= 0x7E) {
            finish_ss3(b, out);
            return;
        }
        state_ = State::kGround;
        ground(b, now, out);
        return;

    case State::kString:
        // Ends with BEL or ESC backslash; a C0 byte other than ESC breaks it off.
        if (b == 7) {
            state_ = State::kGround;
        } else if (b == 27) {
            state_ = State::kStringEsc;
        } else if (b < 0x20) {
            state_ = State::kGround;
            ground(b, now, out);
        }
        return;

    case State::kStringEsc:
        state_ = State::kGround;
        if (b != '\\') byte(27, now, out), byte(b, now, out);
        return;

    case State::kLinuxFn:
        state_ = State::kGround;
        if (b >= 'A' && b <= 'E') {
            append(out, pckeys::key_bytes(static_cast<Key>(pckeys::kF1 + (b - 'A'))));
        } else if (b < 0x20 || b > 0x7E) {
            ground(b, now, out);
        }
        return;

    case State::kUtf8:
        if ((b & 0xC0) == 0x80) {
            utf8_code_ = (utf8_code_ << 6) | (b & 0x3F);
            if (--utf8_left_ == 0) {
                state_ = State::kGround;
                char32_t c = utf8_code_;
                bool overlong = (utf8_len_ == 3 && c < 0x800) || (utf8_len_ == 4 && c < 0x10000);
                bool surrogate = c >= 0xD800 && c <= 0xDFFF;
                if (!overlong && !surrogate && c <= 0x10FFFF) typed(out, c);
            }
            return;
        }
        state_ = State::kGround; // a broken character is dropped
        ground(b, now, out);
        return;
    }
}

// What Esc and then `b` are when they start no sequence.
void KeyDecoder::after_esc(unsigned char b, long long now, std::vector<unsigned char> &out) {
    const pckeys::KeyBytes alt = pckeys::char_key_bytes(b, kAlt);
    if (!alt.empty()) {
        append(out, alt);
    } else {
        // Esc and then another key (a second Esc included): both count.
        out.push_back(27);
        ground(b, now, out);
    }
}

// The report's button and coordinates are single bytes, or UTF-8 characters
// where the terminal encodes large coordinates so (mode 1005). True when `b`
// belongs to the report.
bool KeyDecoder::mouse_byte(unsigned char b) {
    if (mouse_continuation_) {
        mouse_continuation_ = false;
        if ((b & 0xC0) == 0x80) {
            if (--mouse_left_ == 0) state_ = State::kGround;
            return true;
        }
        // The lead byte was a coordinate of its own.
        if (--mouse_left_ == 0) {
            state_ = State::kGround;
            return false;
        }
    }
    if (b >= 0xC2 && b <= 0xDF) {
        mouse_continuation_ = true;
        return true;
    }
    if (--mouse_left_ == 0) state_ = State::kGround;
    return true;
}

void KeyDecoder::ground(unsigned char b, long long now, std::vector<unsigned char> &out) {
    if (b == 27) {
        start_sequence(State::kEsc, now);
    } else if (b == 0) {
        append(out, pckeys::char_key_bytes('@', kCtrl)); // as Control-Space and Control-2 send it
    } else if (b == 0x7F || b == 0x08) {
        append(out, pckeys::key_bytes(pckeys::kBackspace));
    } else if (b < 0x80) {
        out.push_back(b);
    } else if (b >= 0xC2 && b <= 0xF4) {
        state_ = State::kUtf8;
        started_ms_ = now;
        utf8_len_ = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        utf8_left_ = utf8_len_ - 1;
        utf8_code_ = b & (0x7F >> utf8_len_);
    }
    // Other bytes above 0x7F cannot start a character: dropped.
}

void KeyDecoder::finish_ss3(unsigned char f, std::vector<unsigned char> &out) {
    state_ = State::kGround;
    std::vector<long> n = numbers(params_);
    params_.clear();
    if (letter_key(f, xterm_mods(n.empty() ? 1 : n.back()), kCtrl, out)) return;
    // The keypad in application mode.
    if (f == 'M') {
        out.push_back(13);
    } else if (f >= 'p' && f <= 'y') {
        out.push_back(static_cast<unsigned char>('0' + (f - 'p')));
    } else {
        static const unsigned char kKeypadFinals[] = "jklmnoX";
        static const unsigned char kKeypadChars[] = "*+,-./=";
        for (int i = 0; kKeypadFinals[i]; ++i)
            if (kKeypadFinals[i] == f) out.push_back(kKeypadChars[i]);
    }
}

void KeyDecoder::finish_csi(unsigned char f, std::vector<unsigned char> &out) {
    state_ = State::kGround;
    bool plain = only_digits_and_separators(params_); // no private markers (<, =, >, ?)
    std::vector<long> n = numbers(params_);
    std::string params;
    params.swap(params_);
    if (!plain) {
        replies_.take_private(params, f);
        return;
    }

    if (f == 'R' && n.size() == 2 && (expect_report_ || n[0] != 1)) {
        replies_.add_cursor(static_cast<int>(n[0]), static_cast<int>(n[1]));
        return;
    }
    if (f == '~' || f == '$' || f == '^' || f == '@') {
        if (n.empty()) return;
        if (n[0] == 27 && n.size() == 3 && f == '~') { // xterm modifyOtherKeys
            code_key(n[2], xterm_mods(n[1]), out);
            return;
        }
        Mods mods = n.size() > 1 ? xterm_mods(n[1]) : Mods{};
        if (f == '$') mods = kShift; // rxvt
        if (f == '^' || f == '@') mods = kCtrl;
        for (const TildeKey &k : kTildeKeys)
            if (k.number == n[0]) append(out, pckeys::key_bytes(k.key, mods));
        // 200/201 frame a paste, whose content then comes as typed keys.
        return;
    }
    if (f == 'u') { // the keyboard protocol and fixterms: CSI code ; modifiers u
        csi_u::append_pc_bytes(csi_u::decode(params), out);
        return;
    }
    letter_key(f, xterm_mods(n.size() > 1 ? n[1] : 1), kShift, out);
}

} // namespace term
