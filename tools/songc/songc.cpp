// The song compiler: score -> HSC-Tracker module, and modules -> one C++
// source of constant arrays for the program.
#include "module_embed.h"
#include "module_listing.h"
#include "score_compiler.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace qtx::tools {

namespace {

// The exit status 2 marks a wrong command line, apart from the 1 that a failed compile or write
// returns.
int usage() {
    std::cerr << "usage: songc SCORE -o OUT.hsc\n"
                 "       songc --show SCORE         (print the compiled patterns)\n"
                 "       songc --header OUT.h --source OUT.cpp MODULE.hsc...\n";
    return 2;
}

// Reads the score whole, compiles it and either lists the patterns or writes the module, returning
// 0 or 1. The compiler's errors are all printed before it gives up, so one run shows the whole
// list. With show set, output is not used and may be empty.
int compile(const std::string &score, const std::string &output, bool show) {
    std::ifstream in(score, std::ios::binary);
    if (!in) {
        std::cerr << score << ": cannot read the score\n";
        return 1;
    }
    std::stringstream text;
    // Inserting an empty file sets the fail bit on text, but str() still returns an empty string,
    // so an empty score reaches the compiler like any other.
    text << in.rdbuf();
    CompiledSong song = compile_score(text.str());
    for (const Diagnostic &d : song.errors)
        std::cerr << format_diagnostic(score, d) << "\n";
    if (!song.ok()) return 1;
    if (show) {
        std::cout << module_listing(song.image, song.pattern_names);
        return 0;
    }
    // The program knows each song by its array, which is named after the file.
    const std::string stem = std::filesystem::path(output).stem().string();
    // The stem drops the directory and the last extension, so out/tune.hsc must hold a song named
    // tune. The check comes before the output is opened, because opening truncates a module that
    // is already there.
    if (stem != song.name) {
        std::cerr << score << ":1:1: the score names the song '" << song.name
                  << "', but it is written to " << output << "\n";
        return 1;
    }
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(song.image.data()),
              static_cast<std::streamsize>(song.image.size()));
    // This also catches a failed open, since write does nothing on a stream that has already
    // failed.
    if (!out) {
        std::cerr << output << ": cannot write the module\n";
        return 1;
    }
    return 0;
}

// Collects the options first and picks the mode afterwards, so their order on the command line is
// free. An option that lacks its value misses its own branch, falls through to the test for a
// leading dash and ends in the usage text.
int songc(int argc, char **argv) {
    std::string output, header, source;
    bool show = false;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-o" && i + 1 < argc)
            output = argv[++i];
        else if (a == "--show")
            show = true;
        else if (a == "--header" && i + 1 < argc)
            header = argv[++i];
        else if (a == "--source" && i + 1 < argc)
            source = argv[++i];
        else if (a.rfind('-', 0) == 0)
            return usage();
        else
            inputs.push_back(a);
    }
    if (show && output.empty() && header.empty() && inputs.size() == 1)
        return compile(inputs[0], output, true);
    if (!show && !output.empty() && header.empty() && source.empty() && inputs.size() == 1)
        return compile(inputs[0], output, false);
    // Embedding is the one mode that takes several inputs, and it needs both output files named.
    if (output.empty() && !header.empty() && !source.empty() && !inputs.empty()) {
        std::string problem;
        if (!write_embedding(inputs, header, source, problem)) {
            std::cerr << "songc: " << problem << "\n";
            return 1;
        }
        return 0;
    }
    return usage();
}

} // namespace

} // namespace qtx::tools

int main(int argc, char **argv) {
    return qtx::tools::songc(argc, argv);
}
