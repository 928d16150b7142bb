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

// A fresh, empty directory, removed with everything in it at the end, folders
// a test made read-only included.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }
    std::vector<std::string> entries() const; // names in it, sorted; none when unreadable
    std::string read(const std::string &name) const;
    void write(const std::string &name, const std::string &bytes) const;

  private:
    std::string path_;
};

} // namespace test_files
