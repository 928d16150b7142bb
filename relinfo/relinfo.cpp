// relinfo: the group's release information under a fixed logo, scrolled
// through a 16-row window until Esc.
#include "relinfo.h"

#include "console.h"
#include "pc_keys.h"
#include "program_name.h"
#include "program_title.h"
#include "relinfo_screens.h"

#include <algorithm>
#include <cstddef>

const int kBodyRows = 161;
const int kWindowRows = 16;
const int kLastTop = kBodyRows - kWindowRows; // the window still full of body rows
const std::size_t kRowBytes = con::row_bytes(80);
const unsigned char kEsc = 27;

// What a key byte does to the first body row shown. Extended keys arrive as
// 0 and then their scan code, and each byte is judged alone, so the capital
// letters with the same codes (H P I Q G O) move the window as well.
struct Move {
    unsigned char key;
    int by; // the result stays within 0..kLastTop
};
const Move kMoves[] = {
    {pckeys::scan(pckeys::kUp), -1},          // a row back
    {pckeys::scan(pckeys::kDown), +1},        // a row on
    {pckeys::scan(pckeys::kPgUp), -15},       // the old first row becomes the last
    {pckeys::scan(pckeys::kPgDn), +15},       // the old last row becomes the first
    {pckeys::scan(pckeys::kHome), -kLastTop}, // the start
    {pckeys::scan(pckeys::kEnd), +kLastTop},  // the end
};

short scroll(short top, unsigned char key) {
    for (const Move &m : kMoves)
        if (m.key == key) return static_cast<short>(std::clamp(top + m.by, 0, kLastTop));
    return top;
}

int relinfo_main(int, char **argv) {
    con::name_program(argv[0], kProgramTitle, "qtx-relinfo");
    _setcursortype(_NOCURSOR);
    clrscr();
    static_assert(sizeof HEADER >= rect_bytes(1, 1, 80, 6));
    puttext(1, 1, 80, 6, HEADER);
    static_assert(sizeof SEPARATOR >= rect_bytes(1, 7, 80, 7));
    puttext(1, 7, 80, 7, SEPARATOR);
    static_assert(sizeof SEPARATOR >= rect_bytes(1, 24, 80, 24));
    puttext(1, 24, 80, 24, SEPARATOR);
    static_assert(sizeof STATUS >= rect_bytes(1, 25, 80, 25));
    puttext(1, 25, 80, 25, STATUS);

    short top = 0;
    unsigned char key;
    do {
        // The window's last top still leaves it full of body rows.
        static_assert(sizeof BODY >= kLastTop * kRowBytes + rect_bytes(1, 8, 80, 23));
        puttext(1, 8, 80, 23, BODY + top * kRowBytes);
        key = static_cast<unsigned char>(getch());
        top = scroll(top, key);
    } while (key != kEsc);

    clrscr();
    static_assert(sizeof CLOSING >= rect_bytes(1, 1, 80, 3));
    puttext(1, 1, 80, 3, CLOSING);
    gotoxy(1, 4);
    _setcursortype(_NORMALCURSOR);
    return 0;
}
