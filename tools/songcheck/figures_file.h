// A song's render figures kept in a file, so that one render serves every
// test that judges it: one figure a line, its name first; the module's hash
// says which module they were measured on.
#pragma once

#include "render_figures.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <vector>

namespace qtx::songcheck {

// FNV-1a, 64 bits.
std::uint64_t module_hash(const std::vector<std::uint8_t> &module);

void write_figures(std::ostream &out, std::uint64_t hash, const RenderFigures &f);

struct StoredFigures {
    std::uint64_t hash = 0;
    RenderFigures figures;
};
// nullopt when a figure is missing or cannot be read.
std::optional<StoredFigures> read_figures(std::istream &in);

} // namespace qtx::songcheck
