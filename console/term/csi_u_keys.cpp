#include "csi_u_keys.h"

#include "key_decoder.h"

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

} // namespace

Press decode(const std::string &params) {
    Press p;
    long code = field_of(params, 0, 0, -1);
    long mods = field_of(params, 1, 0, 1);
    if (code < 0 || code > 0x10FFFF || field_of(params, 1, 1, 1) == kRelease) return p;
    long bits = mods > 1 ? mods - 1 : 0; // Super, Hyper, Meta and the locks: the PC has none
    p.mods = pckeys::Mods{(bits & 1) != 0, (bits & 4) != 0, (bits & 2) != 0};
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
    switch (p.kind) {
    case Press::Kind::kNothing:
        return;
    case Press::Kind::kNamed: {
        const pckeys::KeyBytes b = pckeys::key_bytes(p.key, p.mods);
        out.insert(out.end(), b.begin(), b.end());
        return;
    }
    case Press::Kind::kCharacter:
        return code_key(static_cast<long>(p.ch), p.mods, out);
    }
}

} // namespace term::csi_u
