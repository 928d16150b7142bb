// Prints the craft figures of modules: clashes, clicks, drum spectra, seam,
// tempo, and each song's nearest neighbour among those given.
#include "song_figures.h"

#include "song_renderer.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char **argv) {
    using namespace qtx::songcheck;
    if (argc < 2) {
        std::fprintf(stderr, "usage: songcheck SONG.hsc...\n");
        return 2;
    }
    std::vector<std::string> names;
    std::vector<SongFigures> figures;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::vector<std::uint8_t> module{std::istreambuf_iterator<char>(in), {}};
        if (!in.eof() && !in) {
            std::fprintf(stderr, "songcheck: cannot read %s\n", argv[i]);
            return 1;
        }
        names.emplace_back(argv[i]);
        figures.push_back(song_figures(module, hsc::kProgramRate));
    }
    std::printf("%-28s %6s %7s %12s %6s %6s %7s %6s %6s %7s  %s\n", "song", "bpm", "clash",
                "click% (ch)", "sn>10k", "snbody", "hat Hz", "kk<60", "kkbody", "seam dB",
                "nearest: pitch onset");
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const SongFigures &f = figures[i];
        std::size_t near = i;
        double best = -1;
        for (std::size_t j = 0; j < figures.size(); ++j)
            if (j != i && pitch_likeness(f.pitch, figures[j].pitch) > best) {
                best = pitch_likeness(f.pitch, figures[j].pitch);
                near = j;
            }
        std::printf(
            "%-28s %6.1f %7.2f %8.1f (%u) %6.2f %6.2f %7.0f %6.2f %6.2f %7.1f  %s %.3f %.3f\n",
            names[i].c_str(), f.tempo, f.clashes.per_hundred(),
            f.clicks[f.worst_click_channel].percent(), f.worst_click_channel, f.snare_above_10k,
            f.snare_body, f.hat_centroid, f.kick_under_60, f.kick_body, f.seam_db,
            near == i ? "-" : names[near].c_str(), best,
            near == i ? 0.0 : onset_likeness(f.onsets, figures[near].onsets));
    }
}
