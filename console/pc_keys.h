// The PC keyboard's scan codes for the keys without a character code, as the
// BIOS reports them with and without Shift, Control and Alt.
#pragma once

namespace pckeys {

enum Key {
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    UP,
    DOWN,
    LEFT,
    RIGHT,
    HOME,
    END,
    PGUP,
    PGDN,
    INSERT,
    DELETE,
    KEY_COUNT
};

enum Modifier { PLAIN, SHIFT, CTRL, ALT };

// The scan code of `key` held with `mod`; where the PC has no code of its own
// for that combination (Shift with the cursor keys), the plain key's.
unsigned char scan(Key key, Modifier mod);

// Alt with a letter gives the letter key's scan code; 0 for other characters.
unsigned char alt_letter_scan(char letter);

} // namespace pckeys
