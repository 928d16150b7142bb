// Shows every code page 437 glyph in every colour and echoes the key bytes it
// receives, so the terminal display can be checked as a user sees it.
//
//   glyph_demo            the glyph pages; keys are echoed on row 20
//   glyph_demo --lines    two lines of standard output at the cursor, then
//                         waits for a key and ends without clearing
// Keys: Control-N next page, Control-T cursor on/off, Control-W 80 x 50 and
// back, Control-R clears the key row, Control-Q quit. Every other key byte is shown in hex.
#include "console.h"
#include "glyph_pages.h"
#include "program_name.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void draw_page(int page) {
    unsigned char cells[glyph_pages::kRows * 80 * 2];
    glyph_pages::page(page, cells);
    puttext(1, 1, 80, glyph_pages::kRows, cells);
    gotoxy(1, 18);
    textcolor(15);
    cprintf("page %d of %d  ^N next page  ^T cursor  ^W 80x50  ^Q quit", page + 1,
            glyph_pages::kPages);
}

void show_keys(const std::string &hex) {
    gotoxy(1, 20);
    textcolor(7);
    std::string line = "keys:" + hex;
    if (line.size() > 79) line = "keys:" + line.substr(line.size() - 74);
    line.resize(79, ' ');
    cprintf("%s", line.c_str());
    gotoxy(6 + static_cast<int>(hex.size() < 74 ? hex.size() : 74), 20);
}

} // namespace

int main(int argc, char **argv) {
    con::name_program(argv[0], "glyph demo", "glyph_demo");
    if (argc > 1 && strcmp(argv[1], "--lines") == 0) {
        textmode(C80); // already the mode: nothing is cleared
        printf("first line\n");
        printf("second line\n");
        getch();
        return 0;
    }
    clrscr();
    int page = 0;
    bool cursor = true;
    bool tall = false;
    std::string hex;
    draw_page(page);
    show_keys(hex);
    for (;;) {
        int k = getch();
        if (k == 17) break;
        if (k == 14) {
            page = (page + 1) % glyph_pages::kPages;
            draw_page(page);
        } else if (k == 18) {
            hex.clear();
        } else if (k == 20) {
            cursor = !cursor;
            _setcursortype(cursor ? _NORMALCURSOR : _NOCURSOR);
        } else if (k == 23) {
            tall = !tall;
            textmode(tall ? C4350 : C80);
            if (!cursor) _setcursortype(_NOCURSOR);
            draw_page(page);
        } else {
            char b[4];
            snprintf(b, sizeof b, " %02X", k);
            hex += b;
        }
        show_keys(hex);
    }
    return 0;
}
