/*
 * Writes a header that declares the song table and a source file that defines it, in one pass over
 * the modules. Each module is read whole and written as a byte array, while its table entry is set
 * aside until the arrays are done. A module that cannot be read stops the work with a message in
 * problem and leaves both outputs incomplete.
 */
#include "module_embed.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace qtx::tools {

namespace {

constexpr std::size_t kBytesPerLine = 24;

const char kHeaderTop[] = R"(#pragma once

#include <cstddef>

// One song of the program: its name and its module image, held as constant data.
struct Song {
    const char *name;
    const unsigned char *module;
    std::size_t size;
};

)";

} // namespace

bool write_embedding(const std::vector<std::string> &modules, const std::string &header,
                     const std::string &source, std::string &problem) {
    std::ofstream h(header, std::ios::trunc), c(source, std::ios::trunc);
    const std::string note = "// Generated from the song scores; edit those instead.\n";
    // Shared by the declaration and the definition, so the array size is the same in both.
    const std::string table = "const Song kSongs[" + std::to_string(modules.size()) + "]";
    h << note << kHeaderTop << "// The song table, in the order the build lists the songs.\n"
      << "extern " << table << ";\n";
    // Only the file name is included, so the header has to be beside the source or on the include
    // path.
    c << note << "#include \"" << std::filesystem::path(header).filename().string() << "\"\n\n"
      << "namespace {\n";
    // The entries name the arrays, which have to be defined before the table.
    std::ostringstream entries;
    for (const std::string &path : modules) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                               std::istreambuf_iterator<char>());
        // An empty file is refused too, as C++ has no arrays of size zero.
        if (!in.is_open() || bytes.empty()) {
            problem = "cannot read " + path;
            return false;
        }
        // "songs/intro.hsc" gives intro, which becomes both the song's name and a C++ identifier,
        // so it has to be valid and unique as one.
        const std::string name = std::filesystem::path(path).stem().string();
        c << "\nconst unsigned char " << name << "[" << bytes.size() << "] = {";
        // Without the cast the stream would print a character instead of its number.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            c << (i % kBytesPerLine == 0 ? "\n    " : " ") << static_cast<unsigned>(bytes[i])
              << ",";
        c << "\n};\n";
        entries << "    {\"" << name << "\", " << name << ", sizeof " << name << "},\n";
    }
    c << "\n} // namespace\n\nextern " << table << " = {\n" << entries.str() << "};\n";
    if (!h || !c) {
        problem = "cannot write " + header + " or " + source;
        return false;
    }
    return true;
}

} // namespace qtx::tools
