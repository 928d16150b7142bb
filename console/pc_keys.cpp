/*
 * Turns a key and the modifiers held with it into the bytes a PC program reads. A front end passes
 * named keys to key_bytes(); for a character it asks char_key_bytes() and, when that gives
 * nothing, typed_byte(). Both key functions first reduce the modifiers to one with strongest(), so
 * Control has no effect while Alt is held. No state is kept: results depend on the arguments and
 * constant tables.
 */
#include "pc_keys.h"

#include "cp437.h"

#include <initializer_list>

namespace pckeys {
namespace {

constexpr unsigned char kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                           0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                           0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// The letter's place in the alphabet, either case; -1 for other characters.
int letter_index(char32_t c) {
    if (c >= 'a' && c <= 'z') return static_cast<int>(c - 'a');
    if (c >= 'A' && c <= 'Z') return static_cast<int>(c - 'A');
    return -1;
}

// Alt with a digit of the top row: 1-9 are 0x78-0x80, 0 is 0x81.
unsigned char alt_digit_scan(char32_t digit) {
    if (digit >= '1' && digit <= '9') return static_cast<unsigned char>(0x78 + (digit - '1'));
    return digit == '0' ? 0x81 : 0;
}

KeyBytes one(unsigned char code) {
    KeyBytes b;
    b.data[0] = code;
    b.size = 1;
    return b;
}

KeyBytes extended(unsigned char scan_code) {
    KeyBytes b;
    // data[0] keeps its initial 0, the mark of an extended key.
    b.data[1] = scan_code;
    b.size = 2;
    return b;
}

} // namespace

KeyBytes key_bytes(Key key, Mods mods) {
    const Modifier m = strongest(mods);
    switch (key) {
    case kEnter:
        return one(m == kCtrl ? 10 : 13);
    case kEscape:
        return one(27);
    case kBackspace:
        return one(m == kCtrl ? 127 : 8);
    case kTab:
        // Only the strongest modifier counts, so Tab with both Control and Shift gives a plain 9.
        return m == kShift ? extended(kShiftTab) : one(9);
    default:
        return extended(scan(key, m));
    }
}

// Control with the keys beside the letters types the codes after Z's, as
// on the PC: [ Esc, \ 28, ] 29, 6 30, - 31.
unsigned char ctrl_punctuation(char32_t c) {
    switch (c) {
    case '[':
        return 27;
    case '\\':
        return 28;
    case ']':
        return 29;
    case '6':
    case '^':
        return 30;
    case '-':
    case '_':
        return 31;
    default:
        return 0;
    }
}

KeyBytes char_key_bytes(char32_t c, Mods mods) {
    const int letter = letter_index(c);
    switch (strongest(mods)) {
    case kAlt:
        if (letter >= 0) return extended(kLetterScan[letter]);
        if (alt_digit_scan(c)) return extended(alt_digit_scan(c));
        break;
    case kCtrl:
        // Either case gives the same code: c and C both have index 2 and give 3.
        if (letter >= 0) return one(static_cast<unsigned char>(letter + 1));
        if (c == '2' || c == '@') return extended(kCtrl2);
        if (unsigned char code = ctrl_punctuation(c)) return one(code);
        break;
    default:
        break;
    }
    return {};
}

std::optional<unsigned char> typed_byte(char32_t c) {
    const int b = cp437::from_unicode(c);
    // The -1 for a missing glyph is below 0x20 too, so the first test covers both cases.
    if (b < 0x20 || b == 0x7F) return std::nullopt;
    return static_cast<unsigned char>(b);
}

bool is_known_scan_code(unsigned char code) {
    if (code == kCtrl2 || code == kShiftTab) return true;
    for (unsigned char letter : kLetterScan)
        if (letter == code) return true;
    for (char d = '0'; d <= '9'; ++d)
        if (alt_digit_scan(d) == code) return true;
    // Asks scan() itself instead of a second list, so a changed table needs no change here. The
    // loop stops at kExtendedCount because kCodes has no row for the keys after it.
    for (int k = 0; k < kExtendedCount; ++k)
        for (Modifier m : {kPlain, kShift, kCtrl, kAlt})
            if (scan(static_cast<Key>(k), m) == code) return true;
    return false;
}

} // namespace pckeys
