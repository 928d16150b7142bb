// Compiles a song score (docs/songs.md) into an HSC-Tracker module image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qtx::tools {

struct Diagnostic {
    int line = 0;
    int column = 0;
    std::string message;
};

// Rows of a pattern where the music is meant to fall silent (a break), which
// the song tests' dropout check lets be.
struct QuietRows {
    std::size_t pattern = 0;
    std::size_t first = 0, last = 0;
    bool operator==(const QuietRows &) const = default;
};

struct CompiledSong {
    std::string name;                       // from the `song` line
    std::size_t patterns = 0;               // patterns in the module
    std::vector<std::string> pattern_names; // by pattern number
    std::vector<std::uint8_t> image;        // the whole module, trailing bytes included
    std::vector<QuietRows> quiet;           // from the patterns' `quiet` lines
    std::vector<Diagnostic> errors;         // empty when `image` is valid
    bool ok() const { return errors.empty(); }
};

CompiledSong compile_score(std::string_view text);

// "FILE:LINE:COL: message"
std::string format_diagnostic(const std::string &file, const Diagnostic &d);

} // namespace qtx::tools
