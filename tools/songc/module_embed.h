// Writes modules as constant byte arrays, and the song table that lists them
// by name, so the program holds its songs as data.
#pragma once

#include <string>
#include <vector>

namespace qtx::tools {

// `modules` are NAME.hsc paths in the order of the song table `kSongs`, whose
// entries give each song's name, image and size.
bool write_embedding(const std::vector<std::string> &modules, const std::string &header,
                     const std::string &source, std::string &problem);

} // namespace qtx::tools
