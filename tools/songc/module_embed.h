// Writes modules as constant byte arrays named after their files, so the
// program holds its songs as data.
#pragma once

#include <string>
#include <vector>

namespace songc {

// `modules` are NAME.hsc paths; each becomes `const unsigned char NAME[size]`.
bool write_embedding(const std::vector<std::string> &modules, const std::string &header,
                     const std::string &source, std::string &problem);

} // namespace songc
