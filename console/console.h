// The PC text console: text modes, cell rectangles, cursor, colour, console
// output and key input, in the manner of the classic DOS compilers' conio.
#pragma once

#include "cell.h"

#include <cstddef>

// C++ linkage on purpose: the C library already has a `gettext`.

enum { _NOCURSOR = 0, _SOLIDCURSOR = 1, _NORMALCURSOR = 2 };
enum { C80 = 3, C4350 = 64 };

void textmode(int mode);
void _setcursortype(int type);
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
