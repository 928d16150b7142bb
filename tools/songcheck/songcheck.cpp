// Prints how songs are made, the way a tracker composer listens: their sound
// (level, headroom, loop, the rise and fall of their blocks, the kick against
// the bass, bursts and clicks where notes start), their craft (clashes, the
// drums' spectra, how much of the loop is new, how often the harmony moves)
// and each one's nearest neighbours among those given; or writes one song's
// render figures to a file for the song tests.
#include "figures_file.h"
#include "module_figures.h"
#include "render_figures.h"

#include "module_check.h"
#include "module_layout.h"
#include "score_compiler.h"
#include "song_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace qtx::songcheck;

constexpr const char *kUsage =
    "usage: songcheck [--clashes | --bursts | --pairs | --module] SONG.hsc...\n"
    "       songcheck --write FIGURES [--score SONG.score] [--seconds N] SONG.hsc\n";

// Enough for any song's first pass and one loop.
constexpr double kLongestRender = 900;

// Pitches count semitones up from C-0: 45 is A-3, as 45 / 12 is 3 and 45 % 12 is 9. The pitch must
// not be negative, or the index falls before the table.
std::string note_name(int pitch) {
    static const char *const names[] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                        "F#", "G-", "G#", "A-", "A#", "B-"};
    return names[pitch % 12] + std::to_string(pitch / 12);
}

// The module in a file, or nullopt (with the reason said) when it cannot be
// read or is not one the player can play without reading past its end.
std::optional<std::vector<std::uint8_t>> read_module(const char *path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> module{std::istreambuf_iterator<char>(in), {}};
    // A file that did not open also leaves the vector empty; is_open tells it from a file that is
    // really empty, which goes on to the module check.
    if (!in.is_open() || (!in.eof() && !in)) {
        std::fprintf(stderr, "songcheck: cannot read %s\n", path);
        return std::nullopt;
    }
    const hsc::ModuleReport report = hsc::check_module(module.data(), module.size());
    for (const std::string &p : report.problems)
        std::fprintf(stderr, "%s: %s\n", path, p.c_str());
    // The problems printed above do not stop the song by themselves. Only a module with no
    // patterns, or one shorter than the bytes the report says are played, is turned away.
    if (report.patterns == 0 || module.size() < report.played_bytes) {
        std::fprintf(stderr, "songcheck: %s cannot be played\n", path);
        return std::nullopt;
    }
    return module;
}

// One song from the command line with what was read from it. The clashes in `figures` name their
// notes by index into `notes`, so the notes must not be reordered or replaced without measuring
// again.
struct Song {
    std::string name;
    std::vector<std::uint8_t> module;
    ModuleNotes notes;
    ModuleFigures figures;
};

// The first file that cannot be used ends the reading, so the caller gets every song in
// command-line order or none.
std::optional<std::vector<Song>> read_songs(int count, char **files) {
    std::vector<Song> songs;
    for (int i = 0; i < count; ++i) {
        auto module = read_module(files[i]);
        if (!module) return std::nullopt;
        Song s{files[i], std::move(*module), {}, {}};
        // Read through s.module, because the local vector was moved from on the line above.
        s.notes = module_notes(s.module.data());
        s.figures = module_figures(s.module.data(), s.notes);
        songs.push_back(std::move(s));
    }
    return songs;
}

// The other song nearest to song i by `likeness`, and how near.
std::pair<std::size_t, double>
nearest(const std::vector<Song> &songs, std::size_t i,
        const std::function<double(const ModuleFigures &, const ModuleFigures &)> &likeness) {
    // The song's own index stands for no neighbour. With a single song the loop finds none and {i,
    // -1} comes back, which the table prints as a dash and -1.000. On a tie the earlier song
    // stays, as only a greater likeness replaces it.
    std::size_t near = i;
    double best = -1;
    for (std::size_t j = 0; j < songs.size(); ++j)
        if (j != i && likeness(songs[i].figures, songs[j].figures) > best) {
            best = likeness(songs[i].figures, songs[j].figures);
            near = j;
        }
    return {near, best};
}

// This and by_lead have the shape nearest() takes; print_pairs calls them too, so its figures
// agree with those of the table.
double by_pitch(const ModuleFigures &a, const ModuleFigures &b) {
    return pitch_likeness(a.pitch, b.pitch);
}
double by_lead(const ModuleFigures &a, const ModuleFigures &b) {
    return onset_likeness(a.lead, b.lead);
}

// Cuts at the last slash and then at the last dot, so songs/intro.v2.hsc becomes intro.v2. The dot
// is sought after the directories are gone, so one in a folder's name does not cut anything.
std::string short_name(const std::string &path) {
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

void print_clashes(const Song &s) {
    for (const Clash &c : s.figures.clashes.where) {
        // The indexes are into this song's own notes; the line is placed by the later note, with
        // the earlier one's place in brackets.
        const Note &a = s.notes.notes[c.earlier], &b = s.notes.notes[c.later];
        std::printf("  position %2u row %2u: ch%u %s (from position %u row %u) against ch%u %s\n",
                    b.position, b.row, a.channel, note_name(a.pitch).c_str(), a.position, a.row,
                    b.channel, note_name(b.pitch).c_str());
    }
}

// Tempo and likeness of every pair, from the modules alone.
void print_pairs(const std::vector<Song> &songs) {
    // j starts past i, so each pair is printed once and no song is set against itself: four songs
    // give six lines, one song none.
    for (std::size_t i = 0; i < songs.size(); ++i)
        for (std::size_t j = i + 1; j < songs.size(); ++j) {
            const ModuleFigures &a = songs[i].figures, &b = songs[j].figures;
            std::printf("%-10s %-10s %6.1f %6.1f  pitch %.3f  onset %.3f  lead %.3f\n",
                        short_name(songs[i].name).c_str(), short_name(songs[j].name).c_str(),
                        a.tempo, b.tempo, by_pitch(a, b), onset_likeness(a.onsets, b.onsets),
                        by_lead(a, b));
        }
}

// Serves both the click and the burst arrays, which share percent(). Ties keep the lower channel,
// so a song without any bursts reports the first melodic channel at 0.
template <typename Counts> std::pair<unsigned, double> worst(const Counts &counts) {
    unsigned at = kFirstMelodicChannel;
    for (unsigned c = kFirstMelodicChannel; c < counts.size(); ++c)
        if (counts[c].percent() > counts[at].percent()) at = c;
    return {at, counts[at].percent()};
}

// The sign is dropped, so a quieter return counts as much as a louder one: 0.4, -1.2 and 0.9 give
// 1.2. An empty list, as from a song that did not come round, gives 0.
double largest_step(const std::vector<double> &seconds) {
    double worst = 0;
    for (const double d : seconds)
        worst = std::max(worst, std::abs(d));
    return worst;
}

// What the modules say: tempo, clashes, copies, new bars, harmonic rhythm,
// the nearest lead rhythm and pitch classes, and the techniques used.
void print_module_figures(const std::vector<Song> &songs, bool list_clashes) {
    // These widths have to follow those of the rows below: each "nearest" heading takes 16 because
    // a row puts a name of 10, a space and a likeness of 5 there.
    std::printf("%-10s %6s %5s %5s %11s %6s  %-16s %-16s %s\n", "song", "bpm", "clash", "copy%",
                "bars", "chords", "lead nearest", "pitch nearest", "techniques");
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const ModuleFigures &f = songs[i].figures;
        const auto [lead_near, lead] = nearest(songs, i, by_lead);
        const auto [pitch_near, pitch] = nearest(songs, i, by_pitch);
        // Distinct over played, then written, as in 12/40 of 64, which just fills the column's 11
        // characters.
        const std::string bars = std::to_string(f.bars.distinct) + "/" +
                                 std::to_string(f.bars.played) + " of " +
                                 std::to_string(f.bars.written);
        std::string list;
        for (const std::string &t : f.techniques)
            list += (list.empty() ? "" : ", ") + t;
        std::printf("%-10s %6.1f %5.2f %5.1f %11s %6.2f  %-10s %.3f  %-10s %.3f  %s\n",
                    short_name(songs[i].name).c_str(), f.tempo, f.clashes.per_hundred(),
                    f.repetition.percent(), bars.c_str(), f.chord_changes,
                    lead_near == i ? "-" : short_name(songs[lead_near].name).c_str(), lead,
                    pitch_near == i ? "-" : short_name(songs[pitch_near].name).c_str(), pitch,
                    list.empty() ? "-" : list.c_str());
        if (list_clashes) print_clashes(songs[i]);
    }
}

// What the renders say: level, headroom, loop, seam, the blocks' rise, the
// kick against the bass, bursts and clicks, the drums' spectra; then each
// melodic part's bursts and clicks.
void print_render_figures(const std::vector<Song> &songs, bool list_bursts) {
    // Kept in the order of the songs, as both tables below pair renders[i] with songs[i]. Listed
    // bursts come out during the rendering, so they stand above the tables.
    std::vector<RenderFigures> renders;
    for (const Song &s : songs) {
        // No score is at hand here, so the quiet rows are empty; the holes found without them are
        // not printed.
        renders.push_back(render_figures(s.module, s.notes, {}, hsc::kProgramRate, kLongestRender));
        if (!list_bursts) continue;
        for (const RestrikeBursts &b : renders.back().bursts)
            for (const std::size_t i : b.where) {
                const Note &n = s.notes.notes[i];
                std::printf("  %s: position %2u row %2u: ch%u %s bursts\n",
                            short_name(s.name).c_str(), n.position, n.row, n.channel,
                            note_name(n.pitch).c_str());
            }
    }
    std::printf("\n%-10s %6s %6s %6s %5s %5s %6s %10s %10s %6s %6s %6s %6s %6s\n", "song", "LUFS",
                "dBTP", "loop s", "seam", "rise", "kick", "burst%(ch)", "click%(ch)", "sn>10k",
                "snbody", "hat Hz", "kk<250", "kkbody");
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const RenderFigures &r = renders[i];
        const auto [burst_at, burst] = worst(r.bursts);
        const auto [click_at, click] = worst(r.clicks);
        // The share and its channel fill one heading of 10 characters, 6 + 1 + 3, while the
        // channel has a single digit. The seam column is the largest difference in any one second,
        // not the average over them all. The kick column is the kick's peak less the bass's: -12
        // against -15 dBFS shows +3.0.
        std::printf("%-10s %6.1f %6.1f %6.1f %5.2f %5.1f %+6.1f %6.1f (%u) %6.1f (%u) %6.2f %6.2f "
                    "%6.0f %6.2f %6.2f\n",
                    short_name(songs[i].name).c_str(), r.lufs, r.true_peak, r.loop_seconds,
                    largest_step(r.seam), r.block_range(), r.kick_peak - r.bass_peak, burst,
                    burst_at, click, click_at, r.snare_above_10k, r.snare_body, r.hat_centroid,
                    r.kick_under_250, r.kick_body);
    }
    std::printf("\n%-10s %s\n", "song", "bursts/restrikes and clicks/key-ons, channels 3-8");
    for (std::size_t i = 0; i < songs.size(); ++i) {
        std::printf("%-10s", short_name(songs[i].name).c_str());
        for (unsigned c = kFirstMelodicChannel; c < renders[i].bursts.size(); ++c)
            std::printf(" %3zu/%-3zu %3zu/%-3zu |", renders[i].bursts[c].bursts,
                        renders[i].bursts[c].restrikes, renders[i].clicks[c].clicks,
                        renders[i].clicks[c].key_ons);
        std::printf("\n");
    }
}

// The pointers borrow from argv. A null `score` means none was given, and then no quiet rows reach
// the search for holes.
struct WriteOptions {
    const char *out = nullptr, *score = nullptr, *song = nullptr;
    double seconds = kLongestRender;
};

std::optional<WriteOptions> parse_write(int argc, char **argv) {
    WriteOptions o;
    // The word after --write is taken as the output whatever it looks like, so FIGURES has to come
    // first and the options are read from argv[3] on.
    o.out = argc > 2 ? argv[2] : nullptr;
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        // An option with no value after it fails this test and the next, and its leading dash then
        // sends it to the refusal at the end, as does a second song.
        if (a == "--score" && i + 1 < argc) {
            o.score = argv[++i];
        } else if (a == "--seconds" && i + 1 < argc) {
            char *end = nullptr;
            o.seconds = std::strtod(argv[++i], &end);
            // Refuses trailing characters, as in 30s, and an empty value, which reads as 0.
            // Writing !(x > 0) also catches NaN, which x <= 0 would let through.
            if (*end != '\0' || !(o.seconds > 0)) return std::nullopt;
        } else if (!o.song && a[0] != '-') {
            o.song = argv[i];
        } else {
            return std::nullopt;
        }
    }
    if (!o.out || !o.song) return std::nullopt;
    return o;
}

// Gives the program's exit code: 0 once the file is in place, 1 after a message. The output is
// touched last, so a song or score that fails its checks leaves the old figures as they were.
int write_song_figures(const WriteOptions &o) {
    const auto module = read_module(o.song);
    if (!module) return 1;
    std::vector<qtx::tools::QuietRows> quiet;
    if (o.score) {
        std::ifstream in(o.score);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        const qtx::tools::CompiledSong song = qtx::tools::compile_score(text);
        if (!in.is_open() || !song.ok()) {
            std::fprintf(stderr, "songcheck: %s does not compile\n", o.score);
            return 1;
        }
        // The quiet rows come from the score but are applied to the module's render, so the two
        // must agree byte for byte; otherwise the rows could excuse the wrong places.
        if (song.image != *module) {
            std::fprintf(stderr, "songcheck: %s is not the compile of %s\n", o.song, o.score);
            return 1;
        }
        quiet = song.quiet;
    }
    const ModuleNotes notes = module_notes(module->data());
    const RenderFigures f = render_figures(*module, notes, quiet, hsc::kProgramRate, o.seconds);
    // Written beside and then renamed, so that a test reading the figures
    // meanwhile finds the old file or the new one, never half of one.
    const std::string part = std::string(o.out) + ".part";
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    write_figures(out, module_hash(*module), f);
    // Closed before the stream is tested, because the last buffered bytes are written here and a
    // full disk may show only now.
    out.close();
    // Holds the error of the rename, so it is true when the rename failed.
    std::error_code renamed;
    if (out) std::filesystem::rename(part, o.out, renamed);
    if (!out || renamed) {
        std::fprintf(stderr, "songcheck: cannot write %s\n", o.out);
        // This form reports through the error code instead of throwing; its result is ignored, as
        // the run has already failed.
        std::filesystem::remove(part, renamed);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--write") {
        const auto options = parse_write(argc, argv);
        if (!options) {
            std::fprintf(stderr, "%s", kUsage);
            return 2;
        }
        return write_song_figures(*options);
    }
    const bool list = mode == "--clashes", bursts = mode == "--bursts", pairs = mode == "--pairs",
               module = mode == "--module";
    // At most one of the four is true, and it adds 1: the songs start at argv[2] after a mode word
    // and at argv[1] without one.
    const int first = 1 + (list || bursts || pairs || module);
    if (argc <= first) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    const auto songs = read_songs(argc - first, argv + first);
    if (!songs) return 1;
    if (pairs) {
        print_pairs(*songs);
        return 0;
    }
    print_module_figures(*songs, list);
    // --module ends without rendering anything, while --clashes still goes on to the render
    // tables.
    if (!module) print_render_figures(*songs, bursts);
    return 0;
}
