/*
 * Gives the scan codes of letters typed with Alt and recognises the codes this module's functions
 * can produce.
 */
#include "pc_keys.h"

#include <initializer_list>

namespace pckeys {
namespace {

// Indexed by the letter's distance from 'a'.
constexpr unsigned char kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                           0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                           0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

} // namespace

// Both cases give the same code; anything but a letter gives 0.
unsigned char alt_letter_scan(char letter) {
    if (letter >= 'a' && letter <= 'z') return kLetterScan[letter - 'a'];
    if (letter >= 'A' && letter <= 'Z') return kLetterScan[letter - 'A'];
    return 0;
}

bool is_known_scan_code(unsigned char code) {
    if (code == kCtrl2 || code == kShiftTab) return true;
    for (unsigned char letter : kLetterScan)
        if (letter == code) return true;
    for (char d = '0'; d <= '9'; ++d)
        if (alt_digit_scan(d) == code) return true;
    // Tries each key with each modifier, relying on keys being numbered from 0.
    for (int k = 0; k < kKeyCount; ++k)
        for (Modifier m : {kPlain, kShift, kCtrl, kAlt})
            if (scan(static_cast<Key>(k), m) == code) return true;
    return false;
}

} // namespace pckeys
