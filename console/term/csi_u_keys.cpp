#include "csi_u_keys.h"

#include "cp437.h"

#include <iterator>

namespace term::csi_u {
namespace {

// The private-use codes of the keypad's keys, from KP_0 on.
constexpr char32_t kKeypadFirst = 57399;
struct KeypadKey {
    char32_t ch;     // the character it types, or
    pckeys::Key key; // the key it is when it types none
};
constexpr KeypadKey kKeypad[] = {
    {'0', {}},
    {'1', {}},
    {'2', {}},
    {'3', {}},
    {'4', {}},
    {'5', {}},
    {'6', {}},
    {'7', {}},
    {'8', {}},
    {'9', {}},
    {'.', {}},
    {'/', {}},
    {'*', {}},
    {'-', {}},
    {'+', {}},
    {'\r', {}},
    {'=', {}},
    {',', {}},
    {0, pckeys::kLeft},
    {0, pckeys::kRight},
    {0, pckeys::kUp},
    {0, pckeys::kDown},
    {0, pckeys::kPgUp},
    {0, pckeys::kPgDn},
    {0, pckeys::kHome},
    {0, pckeys::kEnd},
    {0, pckeys::kInsert},
    {0, pckeys::kDelete},
};
// The rest of the private-use area: F13 and up, media keys, modifiers alone.
constexpr char32_t kPrivateFirst = 57344, kPrivateLast = 63743;

// "a:b;c:d" -> the first sub-field of field `field`, or `missing`.
long field_of(const std::string &params, int field, int sub, long missing) {
    int f = 0, s = 0;
    long value = 0;
    bool any = false;
    for (size_t i = 0; i <= params.size(); ++i) {
        char c = i < params.size() ? params[i] : ';';
        if (c >= '0' && c <= '9') {
            if (f == field && s == sub) {
                if (value < 10000000) value = value * 10 + (c - '0');
                any = true;
            }
            continue;
        }
        if (f == field && s == sub) return any ? value : missing;
        if (c == ';') {
            ++f;
            s = 0;
        } else if (c == ':') {
            ++s;
        }
    }
    return missing;
}

constexpr long kRelease = 3;

// What a legacy terminal sends for Control with the key that types `c`.
char32_t control_code(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 'a' + 1;
    switch (c) {
    case ' ':
    case '2':
    case '@':
        return 0;
    case '3':
    case '[':
        return 27;
    case '4':
    case '\\':
        return 28;
    case '5':
    case ']':
        return 29;
    case '6':
    case '^':
    case '~':
        return 30;
    case '7':
    case '/':
    case '_':
        return 31;
    case '8':
    case '?':
        return 127;
    default:
        return c;
    }
}

void extended(std::vector<unsigned char> &out, unsigned char scan) {
    out.push_back(0);
    out.push_back(scan);
}

// A character typed, as the code page byte that shows it.
void typed(std::vector<unsigned char> &out, char32_t c) {
    if (c >= 1 && c < 0x80) {
        out.push_back(c == 0x7F ? 8 : static_cast<unsigned char>(c));
        return;
    }
    int b = cp437::from_unicode(c);
    if (b >= 0x80) out.push_back(static_cast<unsigned char>(b));
}

pckeys::Modifier strongest(Mods m) {
    return m.alt     ? pckeys::kAlt
           : m.ctrl  ? pckeys::kCtrl
           : m.shift ? pckeys::kShift
                     : pckeys::kPlain;
}

} // namespace

Press decode(const std::string &params) {
    Press p;
    long code = field_of(params, 0, 0, -1);
    long mods = field_of(params, 1, 0, 1);
    if (code < 0 || code > 0x10FFFF || field_of(params, 1, 1, 1) == kRelease) return p;
    long bits = mods > 1 ? mods - 1 : 0; // Super, Hyper, Meta and the locks: the PC has none
    p.mods = Mods{(bits & 1) != 0, (bits & 4) != 0, (bits & 2) != 0};
    char32_t c = static_cast<char32_t>(code);
    if (c >= kKeypadFirst && c < kKeypadFirst + std::size(kKeypad)) {
        const KeypadKey &k = kKeypad[c - kKeypadFirst];
        p.kind = k.ch ? Press::Kind::kCharacter : Press::Kind::kNamed;
        p.ch = k.ch;
        p.key = k.key;
        return p;
    }
    if ((c >= kPrivateFirst && c <= kPrivateLast) || c == 0) return p;
    p.kind = Press::Kind::kCharacter;
    p.ch = c;
    return p;
}

void append_pc_bytes(const Press &p, std::vector<unsigned char> &out) {
    if (p.kind == Press::Kind::kNothing) return;
    if (p.kind == Press::Kind::kNamed) return extended(out, pckeys::scan(p.key, strongest(p.mods)));
    const char32_t c = p.ch;
    switch (c) {
    case 27:
    case '\r':
        return out.push_back(static_cast<unsigned char>(c));
    case '\t':
        if (p.mods.shift && !p.mods.ctrl && !p.mods.alt) return extended(out, pckeys::kShiftTab);
        return out.push_back('\t');
    case 8:
    case 127:
        return out.push_back(8);
    default:
        break;
    }
    if (p.mods.alt) {
        // What "Esc and the key" gives a legacy terminal's Alt.
        char ascii = c < 0x80 ? static_cast<char>(c) : 0;
        if (unsigned char scan = pckeys::alt_letter_scan(ascii)) return extended(out, scan);
        if (unsigned char scan = pckeys::alt_digit_scan(ascii)) return extended(out, scan);
        out.push_back(27);
        return typed(out, c);
    }
    if (p.mods.ctrl) {
        char32_t code = control_code(c);
        if (code == 0) return extended(out, pckeys::kCtrl2);
        return typed(out, code);
    }
    typed(out, c);
}

} // namespace term::csi_u
