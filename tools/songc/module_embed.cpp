#include "module_embed.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace songc {

bool write_embedding(const std::vector<std::string> &modules, const std::string &header,
                     const std::string &source, std::string &problem) {
    std::ofstream h(header, std::ios::trunc), c(source, std::ios::trunc);
    const std::string note = "// Generated from the song scores; edit those instead.\n";
    h << note << "#pragma once\n\n";
    c << note << "#include \"" << std::filesystem::path(header).filename().string() << "\"\n";
    for (const std::string &path : modules) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                               std::istreambuf_iterator<char>());
        if (!in.is_open() || bytes.empty()) {
            problem = "cannot read " + path;
            return false;
        }
        const std::string name = std::filesystem::path(path).stem().string();
        const std::string decl =
            "const unsigned char " + name + "[" + std::to_string(bytes.size()) + "]";
        h << "extern " << decl << ";\n";
        c << "\nextern " << decl << " = {";
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            c << (i % 24 == 0 ? "\n    " : " ") << static_cast<unsigned>(bytes[i]) << ",";
        }
        c << "\n};\n";
    }
    if (!h || !c) {
        problem = "cannot write " + header + " or " + source;
        return false;
    }
    return true;
}

} // namespace songc
