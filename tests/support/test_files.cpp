/*
 * Moves whole files to and from memory in binary mode and gives a test its own scratch directory.
 * The directory's read and write join its path to a name and go through the free functions, so
 * both routes treat bytes alike. Cleanup reopens locked folders before it deletes.
 */
#include "test_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <stdlib.h>

namespace test_files {

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> read_bytes(const std::string &path) {
    const std::string bytes = read_file(path);
    return {bytes.begin(), bytes.end()};
}

void write_file(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "qtx_test.XXXXXX").string();
    // mkdtemp overwrites the six X in place, so it needs a writable string, not a literal.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    // The iterator enters a folder on its next step, after the loop body has given the owner
    // access to it. Links are skipped, since setting permissions through one would change its
    // target.
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(path_, ec))
        if (!e.is_symlink() && e.is_directory())
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::vector<std::string> TempDir::entries() const {
    std::vector<std::string> names;
    std::error_code ec; // an unreadable folder lists nothing
    for (const auto &e : fs::directory_iterator(path_, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string TempDir::read(const std::string &name) const {
    return read_file(path_ + "/" + name);
}

void TempDir::write(const std::string &name, const std::string &bytes) const {
    write_file(path_ + "/" + name, bytes);
}

} // namespace test_files
