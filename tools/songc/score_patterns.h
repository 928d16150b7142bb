// Pattern bodies: channel lines, echoes, speed and quiet rows; and the module
// bytes of a finished pattern.
#pragma once

#include "score.h"
#include "score_compiler.h"
#include "score_statements.h"

#include <cstdint>
#include <vector>

namespace qtx::tools {

// Fills the pattern the statement names (declared before) from its body.
void define_pattern(const Statement &s, Score &score, std::vector<Diagnostic> &errors);

// The module bytes of one pattern, with the speed effects in place.
std::vector<std::uint8_t> pattern_image(const Pattern &p, std::vector<Diagnostic> &errors);

} // namespace qtx::tools
