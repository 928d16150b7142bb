// Compiles cell-image sources into constant byte arrays, one per image,
// named after the image, plus a raw .BIN of each for the renderers.
#include "cell_image_source.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace qtx::tools {

// Reads every input before writing anything, then emits a declaration and a definition for each
// image in input order. Returns 2 for bad usage, 1 for a source or output error and 0 on success.
int run(int argc, char **argv) {
    std::string header, source, bin_dir;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--header" && i + 1 < argc)
            header = argv[++i];
        else if (a == "--source" && i + 1 < argc)
            source = argv[++i];
        else if (a == "--bin-dir" && i + 1 < argc)
            bin_dir = argv[++i];
        else
            inputs.push_back(a);
    }
    if (header.empty() || source.empty() || inputs.empty()) {
        std::cerr << "usage: imgc --header OUT.h --source OUT.cpp [--bin-dir DIR] IMAGE.img...\n";
        return 2;
    }
    std::vector<CellImage> all;
    try {
        for (const auto &in : inputs)
            for (auto &img : read_cell_image_file(in)) {
                // The parser refuses repeated names only within one file. Across files they must
                // differ too, since each name becomes a global array and a .BIN file name.
                for (const auto &seen : all)
                    if (seen.name == img.name)
                        throw SourceError(in + ": image " + img.name +
                                          " is defined in two sources");
                all.push_back(std::move(img));
            }
    } catch (const SourceError &e) {
        std::cerr << e.what() << "\n";
        return 1;
    }

    // Opening truncates the files, so it waits until all sources have parsed; a source error
    // leaves earlier output as it was.
    std::ofstream h(header), c(source);
    h << "// Generated from the picture sources; edit those instead.\n#pragma once\n\n";
    c << "// Generated from the picture sources; edit those instead.\n";
    for (const auto &img : all) {
        h << "// " << img.width << " x " << img.height << " cells\n";
        h << "extern const unsigned char " << img.name << "[" << img.bytes.size() << "];\n";
        // A const array at namespace scope is local to its file in C++, and the generated source
        // does not include the header. The 'extern' here is what lets other files link to it.
        c << "extern const unsigned char " << img.name << "[" << img.bytes.size() << "] = {";
        for (size_t i = 0; i < img.bytes.size(); ++i) {
            // Twenty numbers a line are ten cells, each a character and its attribute.
            if (i % 20 == 0) c << "\n   ";
            char buf[8];
            snprintf(buf, sizeof buf, " %u,", img.bytes[i]);
            c << buf;
        }
        c << "\n};\n";
        // The .BIN has the bare cell bytes and no size, so whoever reads it must know the width.
        if (!bin_dir.empty()) {
            std::ofstream bin(bin_dir + "/" + img.name + ".BIN", std::ios::binary);
            bin.write(reinterpret_cast<const char *>(img.bytes.data()),
                      static_cast<std::streamsize>(img.bytes.size()));
        }
    }
    // Stream errors persist, so a failed open of either file is still seen here after the loop.
    if (!h || !c) {
        std::cerr << "imgc: cannot write the output files\n";
        return 1;
    }
    return 0;
}

} // namespace qtx::tools

int main(int argc, char **argv) {
    return qtx::tools::run(argc, argv);
}
