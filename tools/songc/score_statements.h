// A score's statements: a line that starts at the margin, with the indented
// lines after it.
#pragma once

#include "score_compiler.h"
#include "score_lexer.h"

#include <cstddef>
#include <string>
#include <vector>

namespace qtx::tools {

struct Statement {
    Token head;
    std::vector<Token> args;      // the rest of the first line
    std::vector<SourceLine> body; // the indented lines after it
};

std::vector<Statement> group_statements(const std::vector<SourceLine> &lines,
                                        std::vector<Diagnostic> &errors);

// Adds an error at the token's place.
void report(std::vector<Diagnostic> &errors, const Token &at, std::string message);

// The statement's words after its head, the first `skip` left out, body included.
std::vector<Token> all_words(const Statement &s, std::size_t skip);

} // namespace qtx::tools
