// VGA pictures as PNG files, for the docs and for looking at test screens.
#pragma once
#include "screen.h"
#include "vga_picture.h"

#include <string>

namespace qtx::tools {

// Throws std::runtime_error when the file cannot be written.
void write_png(const vga::Image &img, const std::string &path);

// The screen as the VGA shows it (cursor and blinking text visible).
void write_screen_png(const con::Screen &s, const std::string &path);

} // namespace qtx::tools
