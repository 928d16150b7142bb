// A PNG of a console screen, for looking at what a test run showed.
#pragma once
#include "cell_render.h"
#include "screen.h"

#include <string>

// All rows of the screen's mode, with the cursor drawn where it is visible.
RgbImage render_screen(const con::Screen &s, const RenderOptions &o = {});
void write_screen_png(const con::Screen &s, const std::string &path, const RenderOptions &o = {});
