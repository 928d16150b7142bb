// Splits a score into lines of whitespace-separated tokens, each with the
// place it came from, so that every later error can point at it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qtx::tools {

struct Token {
    std::string text;
    int line = 0;
    int column = 0; // 1-based, in bytes
};

struct SourceLine {
    int number = 0;
    bool indented = false; // starts with a blank: continues the statement above
    std::vector<Token> tokens;
};

// Blank lines and comments (a '#' that starts a token, up to the end of the
// line) are dropped. A '[' at the front of a token and a ']' (with what
// follows it) inside one become tokens of their own.
std::vector<SourceLine> split_lines(std::string_view text);

// A name of the score's own (song, instrument, phrase, pattern): lower-case
// letters, digits and '_', not starting with a digit.
bool is_name(std::string_view s);

// A plain decimal number of up to six digits, as sizes, slots and row counts are written.
std::optional<long> whole_number(const std::string &s);

} // namespace qtx::tools
