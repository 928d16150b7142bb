// Instrument records written with named operator parameters.
#pragma once

#include "module_layout.h"
#include "score_compiler.h"
#include "score_lexer.h"

#include <vector>

namespace qtx::tools {

using hsc::InstrumentRecord;

// Reads the words of an `instrument` block (after its slot and name) into the
// stored bytes of an instrument record.
bool parse_instrument(const std::vector<Token> &words, const Token &head, InstrumentRecord &out,
                      std::vector<Diagnostic> &errors);

} // namespace qtx::tools
