// The PC text console: text modes, cell rectangles, cursor, colour, console
// output and key input, in the manner of the classic DOS compilers' conio.
#pragma once

#include "screen.h"

#include <cstddef>

// C++ linkage on purpose: the C library already has a `gettext`.

// The conio names of the cursor shapes and text modes. The names with a
// leading underscore are conio's own, as the programs call them.
// NOLINTBEGIN(bugprone-reserved-identifier)
enum {
    _NOCURSOR = con::kCursorHidden,
    _SOLIDCURSOR = con::kCursorSolid,
    _NORMALCURSOR = con::kCursorUnderline
};
enum { C80 = con::kTextMode25, C4350 = con::kTextMode50 };

void textmode(int mode);
void _setcursortype(int type);
// NOLINTEND(bugprone-reserved-identifier)
int puttext(int left, int top, int right, int bottom, const void *source);
int gettext(int left, int top, int right, int bottom, void *destin);
// The bytes puttext reads and gettext writes for a rectangle.
constexpr std::size_t rect_bytes(int left, int top, int right, int bottom) {
    return static_cast<std::size_t>(right - left + 1) * static_cast<std::size_t>(bottom - top + 1) *
           con::kCellBytes;
}
void gotoxy(int x, int y);
int wherex(void);
int wherey(void);
void textcolor(int color);
int cprintf(const char *format, ...) __attribute__((format(printf, 1, 2)));
void clrscr(void);
int getch(void);
void delay(unsigned milliseconds);
