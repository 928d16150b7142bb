// The PC numbers its eight colours blue-first, ANSI red-first.
#pragma once

namespace con {

// The ANSI colour number (SGR 30 + n, 40 + n) of each PC colour 0-7.
inline constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

} // namespace con
