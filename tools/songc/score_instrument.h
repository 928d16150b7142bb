// Instrument records written with named operator parameters.
#pragma once

#include "score_compiler.h"
#include "score_lexer.h"

#include <array>
#include <cstdint>
#include <vector>

namespace songc {

using InstrumentRecord = std::array<std::uint8_t, 12>;

// Reads the words of an `instrument` block (after its slot and name) into the
// 12 stored bytes, carrier before modulator as the player expects.
bool parse_instrument(const std::vector<Token> &words, const Token &head, InstrumentRecord &out,
                      std::vector<Diagnostic> &errors);

} // namespace songc
