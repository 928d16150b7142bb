/*
 * Reads one song's figures file and hands its figures over only if the hash stored with them
 * matches the song's module as it is now.
 */
#include "stored_figures.h"

#include "figures_file.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

std::optional<qtx::songcheck::RenderFigures> stored_figures(const std::string &song) {
    namespace fs = std::filesystem;
    const fs::path file = fs::path(SONG_FIGURES_DIR) / (song + ".figures");
    std::ifstream in(file);
    const auto stored = qtx::songcheck::read_figures(in);
    if (!stored) {
        ADD_FAILURE() << file << " is missing or incomplete: ctest writes it (song_renders)";
        return std::nullopt;
    }
    const auto module = test_files::read_bytes(fs::path(SONGS_DIR) / (song + ".hsc"));
    // Changing the module's bytes makes older figures fail here, so they are not judged against
    // the wrong song.
    if (stored->hash != qtx::songcheck::module_hash(module)) {
        ADD_FAILURE() << file << " was measured on another " << song << ".hsc";
        return std::nullopt;
    }
    return stored->figures;
}
