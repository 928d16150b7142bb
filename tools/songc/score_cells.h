// The row notation of scores: cells, phrases, groups, drum grids and chords,
// expanded into one step per pattern row.
#pragma once

#include "module_layout.h"
#include "score_compiler.h"
#include "score_lexer.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qtx::tools {

// One channel's cell: a note byte and an effect byte (for an instrument
// change, note 0x80 and the instrument number).
struct Cell {
    std::uint8_t note = 0;
    std::uint8_t effect = 0;
    bool has_effect = false;
    bool operator==(const Cell &) const = default;
};

// One row of a channel line: a single cell, or one per channel of a range.
struct Step {
    std::vector<Cell> parts;
    Token where;
};

struct Phrase {
    Token where;
    std::vector<Token> tokens;
};

class Expander {
  public:
    Expander(const std::map<std::string, Phrase> &phrases,
             const std::map<std::string, std::uint8_t> &instruments,
             std::vector<Diagnostic> &errors)
        : phrases_(phrases), instruments_(instruments), errors_(errors) {}

    // Rows of one phrase body or channel line, in a scope of its own.
    std::vector<Step> expand(const std::vector<Token> &tokens);

  private:
    using Letters = std::map<char, std::vector<Cell>>;
    struct Context {
        std::vector<Step> &out;
        std::size_t body_start;
        Letters &letters;
        int transpose;
    };

    void sequence(const std::vector<Token> &t, std::size_t begin, std::size_t end, Context &c);
    std::size_t group(const std::vector<Token> &t, std::size_t open, std::size_t end, Context &c);
    void phrase_reference(const Token &tok, Context &c);
    void grid(const Token &tok, Context &c);
    void bar_check(const Token &tok, std::size_t rows);
    bool room(const Token &tok, Context &c, std::size_t more);
    bool letter_definition(const Token &tok, Context &c);
    bool cells(const Token &tok, const std::string &text, int offset, int transpose,
               std::vector<Cell> &out);
    bool one_cell(const Token &tok, const std::string &text, int transpose, Cell &out);
    void error(const Token &tok, std::string message, int offset = 0);

    const std::map<std::string, Phrase> &phrases_;
    const std::map<std::string, std::uint8_t> &instruments_;
    std::vector<Diagnostic> &errors_;
    std::vector<std::string> active_; // phrases being expanded, to refuse recursion
    bool overflowed_ = false;
};

// Parses "+N", "-N", "*N" suffixes: the text before them, the transposition
// and the repeat count. False when a suffix is malformed.
bool split_suffixes(const std::string &text, bool allow_transpose, std::string &stem,
                    int &transpose, int &repeat);

} // namespace qtx::tools
