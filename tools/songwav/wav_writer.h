// Mono 16-bit PCM WAV files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qtx::tools {

bool write_wav(const std::string &path, int rate, const std::vector<std::int16_t> &samples);

} // namespace qtx::tools
