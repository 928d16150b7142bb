// Which of the player's techniques a song uses, read from its module: the
// names of those found, for a composer to see the song's palette at a glance.
#pragma once

#include "module_notes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qtx::songcheck {

std::vector<std::string> techniques(const std::uint8_t *module, const ModuleNotes &m);

} // namespace qtx::songcheck
