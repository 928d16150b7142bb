// A score as its statements declare it, before it becomes module bytes.
#pragma once

#include "module_layout.h"
#include "score_cells.h"
#include "score_lexer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qtx::tools {

using ChannelCells = std::array<Cell, hsc::kRowsPerPattern>;

// A pattern line for channels `first` to `last`: its head ("chN" or "chA-B") and the rest.
struct ChannelLine {
    Token head;
    std::size_t first = 0, last = 0;
    std::vector<Token> tokens;
};

struct Pattern {
    Token where;
    std::string name;
    std::array<ChannelCells, hsc::kChannels> cells{};
    // Speed on channel 0: one value on row 0, or a cycle of them over every row.
    std::vector<int> speeds;
    Token speed_where;
    std::map<std::size_t, ChannelLine> echoes;              // by the channel they fill
    std::vector<std::pair<std::size_t, std::size_t>> quiet; // first and last row
};

struct Instrument {
    Token where;
    std::size_t slot = 0;
    hsc::InstrumentRecord record{};
};

struct Score {
    std::string name;
    std::optional<std::size_t> size, loop;
    Token size_where, loop_where;
    bool order_seen = false;
    std::map<std::string, Phrase> phrases;
    std::map<std::string, Instrument> instruments;
    std::map<std::string, std::uint8_t> slots; // instrument numbers by name, for the cells
    std::vector<Pattern> patterns;
    std::map<std::string, std::size_t> pattern_numbers;
    std::vector<std::size_t> order;
    std::vector<Token> order_where;
};

} // namespace qtx::tools
