// ansilove, the renderer of ANSI art that pictures are checked against.
#pragma once
#include <string>

// False where the build found no ansilove: tests that need it skip.
bool ansilove_found();

// Renders `input` to `png` with `options`; true when ansilove succeeded.
bool run_ansilove(const std::string &options, const std::string &input, const std::string &png);
