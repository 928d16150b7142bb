// The statements that name things (song, size, instrument, phrase, pattern,
// order, loop), read before any pattern is filled, and the order list, read after.
#pragma once

#include "score.h"
#include "score_compiler.h"
#include "score_statements.h"

#include <vector>

namespace qtx::tools {

void declare(const Statement &s, Score &score, std::vector<Diagnostic> &errors);

void define_order(const Statement &s, Score &score, std::vector<Diagnostic> &errors);

} // namespace qtx::tools
