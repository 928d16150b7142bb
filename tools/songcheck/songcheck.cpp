// Prints the craft figures of modules: clashes, clicks, drum spectra, seam,
// the loop's literal 4-bar copies, tempo, and each song's nearest neighbour
// among those given.
#include "song_figures.h"

#include "module_check.h"
#include "module_layout.h"
#include "song_renderer.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// Octaves count from 0, so pitch 60 is C-5 and pitch 61 is C#5.
std::string note_name(int pitch) {
    static const char *const names[] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                        "F#", "G-", "G#", "A-", "A#", "B-"};
    return names[pitch % 12] + std::to_string(pitch / 12);
}

constexpr const char *kUsage = "usage: songcheck [--clashes | --pairs] SONG.hsc...\n";

// The module in a file, or nullopt (with the reason said) when it cannot be
// read or is not one the player can play without reading past its end.
std::optional<std::vector<std::uint8_t>> read_module(const char *path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> module{std::istreambuf_iterator<char>(in), {}};
    if (!in.is_open() || (!in.eof() && !in)) {
        std::fprintf(stderr, "songcheck: cannot read %s\n", path);
        return std::nullopt;
    }
    const hsc::ModuleReport report = hsc::check_module(module.data(), module.size());
    for (const std::string &p : report.problems)
        std::fprintf(stderr, "%s: %s\n", path, p.c_str());
    // The problems printed above do not refuse a file by themselves. It is refused only when it
    // has no patterns or is shorter than the played_bytes of its report.
    if (report.patterns == 0 || module.size() < report.played_bytes) {
        std::fprintf(stderr, "songcheck: %s cannot be played\n", path);
        return std::nullopt;
    }
    return module;
}

void print_clashes(const qtx::songcheck::ModuleNotes &notes,
                   const qtx::songcheck::Clashes &clashes) {
    using namespace qtx::songcheck;
    // The indexes in a clash point into this very note list, so both arguments must belong to the
    // same song. The line leads with the later note's place, where the clash begins, and gives the
    // earlier note's own start in brackets.
    for (const Clash &c : clashes.where) {
        const Note &a = notes.notes[c.earlier], &b = notes.notes[c.later];
        std::printf("  position %2u row %2u: ch%u %s (from position %u row %u) against ch%u %s\n",
                    b.position, b.row, a.channel, note_name(a.pitch).c_str(), a.position, a.row,
                    b.channel, note_name(b.pitch).c_str());
    }
}

// Tempo and likeness of every pair, from the modules alone.
int print_pairs(int count, char **files) {
    using namespace qtx::songcheck;
    std::vector<ModuleNotes> notes;
    // All files are read before the first pair is printed, so one that fails ends the run with no
    // partial table.
    for (int i = 0; i < count; ++i) {
        const auto module = read_module(files[i]);
        if (!module) return 1;
        notes.push_back(module_notes(module->data()));
    }
    // The inner loop starts after i, so a pair appears once and no song meets itself: four files
    // give six lines, and a single file gives none.
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            std::printf("%-28s %-28s %6.1f %6.1f  pitch %.3f  onset %.3f\n", files[i], files[j],
                        tempo_bpm(notes[i]), tempo_bpm(notes[j]),
                        pitch_likeness(pitch_classes(notes[i]), pitch_classes(notes[j])),
                        onset_likeness(onset_pattern(notes[i]), onset_pattern(notes[j])));
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    using namespace qtx::songcheck;
    // An option counts only as the first argument; further on, the same word would be taken for a
    // file name.
    const bool list = argc > 1 && std::string(argv[1]) == "--clashes";
    const bool pairs = argc > 1 && std::string(argv[1]) == "--pairs";
    // The sum in brackets is 1 when an option is present. A plain run needs an argc of at least 2,
    // a run with an option at least 3.
    if (argc < 2 + (list || pairs)) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    if (pairs) return print_pairs(argc - 2, argv + 2);
    std::vector<std::string> names;
    std::vector<SongFigures> figures;
    // Starts one further on when --clashes fills the first place.
    for (int i = 1 + list; i < argc; ++i) {
        const auto module = read_module(argv[i]);
        // One bad file ends the run before the table, though clash lists of earlier songs may
        // already be printed.
        if (!module) return 1;
        names.emplace_back(argv[i]);
        // Read once here and shared, because the clash list refers to these notes by index.
        const ModuleNotes notes = module_notes(module->data());
        figures.push_back(song_figures(*module, notes, hsc::kProgramRate));
        // Printed as each song is done, so the lists come ahead of the table.
        if (list) print_clashes(notes, figures.back().clashes);
    }
    // The widths here must match those of the rows below. The click column's 12 are made up of 8
    // for the percentage, a space and 3 for the channel in brackets.
    std::printf("%-28s %6s %7s %12s %6s %6s %7s %6s %6s %7s %6s  %s\n", "song", "bpm", "clash",
                "click% (ch)", "sn>10k", "snbody", "hat Hz", "kk<250", "kkbody", "seam dB", "copy%",
                "nearest: pitch onset");
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const SongFigures &f = figures[i];
        // Pointing at the song itself means that no neighbour has been found yet.
        std::size_t near = i;
        double best = -1;
        for (std::size_t j = 0; j < figures.size(); ++j) {
            if (j == i) continue;
            // Pitch alone picks the neighbour, and the onset likeness is only reported for the one
            // picked. The likeness is at least 0, so the first other song beats the starting -1,
            // and a tie keeps the song given earlier.
            const double likeness = pitch_likeness(f.pitch, figures[j].pitch);
            if (likeness > best) {
                best = likeness;
                near = j;
            }
        }
        // With a single song there is no neighbour, and the last three columns read -, -1.000 and
        // 0.000.
        std::printf("%-28s %6.1f %7.2f %8.1f (%u) %6.2f %6.2f %7.0f %6.2f %6.2f %7.1f %6.1f  %s "
                    "%.3f %.3f\n",
                    names[i].c_str(), f.tempo, f.clashes.per_hundred(),
                    f.clicks[f.worst_click_channel].percent(), f.worst_click_channel,
                    f.snare_above_10k, f.snare_body, f.hat_centroid, f.kick_under_250, f.kick_body,
                    f.seam_db, f.repetition.percent(), near == i ? "-" : names[near].c_str(), best,
                    near == i ? 0.0 : onset_likeness(f.onsets, figures[near].onsets));
    }
}
