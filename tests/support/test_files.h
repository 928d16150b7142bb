// Whole files in and out, for tests that look at what a program wrote.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace test_files {

// The file's bytes; empty when it cannot be read.
std::string read_file(const std::string &path);
std::vector<std::uint8_t> read_bytes(const std::string &path);
// Replaces the file with `bytes`.
void write_file(const std::string &path, const std::string &bytes);

} // namespace test_files
