// Renders an HSC-Tracker module to a WAV file through the player the program
// uses, so that a song can be heard and measured without the program.
#include "wav_writer.h"

#include "dropouts.h"
#include "emulators.h"
#include "loudness.h"
#include "module_check.h"
#include "module_layout.h"
#include "song_passes.h"
#include "song_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace qtx::tools {

namespace {

// Without --fade-at or --stop-at the two optionals stay empty and the song plays on undisturbed.
// seconds counts only when passes is false.
struct Options {
    std::string song, wav;
    double seconds = 30;
    bool passes = false;
    std::optional<double> fade_at, stop_at;
    int rate = hsc::kProgramRate;
    hsc::Emulator emulator = hsc::kPlayerEmulator;
};

void usage() {
    std::fprintf(stderr,
                 "usage: songwav [options] SONG.hsc OUT.wav\n"
                 "  --seconds N     length of the render (default 30)\n"
                 "  --passes        render the first pass and one loop instead\n"
                 "  --fade-at T     start the fade T seconds in\n"
                 "  --stop-at T     stop the song T seconds in\n"
                 "  --rate HZ       output rate (default %d, as the program asks for);\n"
                 "                  the chip always runs at its own %d Hz\n"
                 "  --emulator E    nuked, woody, ken or mame (default %s)\n",
                 hsc::kProgramRate, hsc::kChipRate,
                 std::string(hsc::emulator_name(hsc::kPlayerEmulator)).c_str());
}

// Accepts the text only if strtod consumes all of it: "2.5" passes, while "", "30s", "inf",
// "1e999" and "-1" fail. out is written even on failure, so use it only after a true result.
bool number(const char *text, double &out) {
    char *end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(out) && out >= 0;
}

// Options and file names may come in any mix, and a repeated option keeps its last value. An empty
// result makes songwav print the usage.
std::optional<Options> parse(int argc, char **argv) {
    Options o;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        double v = 0;
        // Takes the next argument and moves i past it, so the loop doesn't read it again as an
        // option or file name. Null means the command line ended there.
        auto value = [&]() -> const char * { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--seconds" || a == "--fade-at" || a == "--stop-at" || a == "--rate") {
            const char *t = value();
            if (!t || !number(t, v)) return std::nullopt;
            // --rate is what remains after the three times. Its fraction is cut off, so 44100.9
            // becomes 44100.
            if (a == "--seconds")
                o.seconds = v;
            else if (a == "--fade-at")
                o.fade_at = v;
            else if (a == "--stop-at")
                o.stop_at = v;
            else if (v < 8000 || v > 192000)
                return std::nullopt;
            else
                o.rate = static_cast<int>(v);
        } else if (a == "--passes") {
            o.passes = true;
        } else if (a == "--emulator") {
            const char *t = value();
            auto e = t ? hsc::emulator_by_name(t) : std::nullopt;
            if (!e) return std::nullopt;
            o.emulator = *e;
        } else if (a.starts_with("--")) {
            // Only a double dash marks an option; something like "-x" is taken as a file name.
            return std::nullopt;
        } else {
            files.push_back(a);
        }
    }
    // render_passes is given no fade or stop times, so a request that combines them with --passes
    // is refused rather than half obeyed.
    if (files.size() != 2 || (o.passes && (o.fade_at || o.stop_at))) return std::nullopt;
    o.song = files[0];
    o.wav = files[1];
    return o;
}

// Full scale is 32768, so 16384 gives about -6.0 dB. Silence gives minus infinity.
double dbfs(double level) {
    return level > 0 ? 20 * std::log10(level / 32768.0) : -HUGE_VAL;
}

// As long as asked, with the fade and the stop where asked.
std::vector<std::int16_t> render(hsc::SongRenderer &player, const std::vector<std::uint8_t> &module,
                                 const Options &o) {
    player.play(module.data(), false);
    // Turns seconds into the nearest output frame: 1.5 s at 44100 Hz is frame 66150. A missing
    // time becomes SIZE_MAX, which done doesn't reach.
    const auto at_frame = [&](std::optional<double> t) {
        return t ? static_cast<std::size_t>(std::llround(*t * o.rate)) : SIZE_MAX;
    };
    const std::size_t total = static_cast<std::size_t>(std::llround(o.seconds * o.rate));
    const std::size_t fade_frame = at_frame(o.fade_at), stop_frame = at_frame(o.stop_at);
    std::vector<std::int16_t> samples(total);
    constexpr std::size_t kBlock = 512;
    for (std::size_t done = 0; done < total;) {
        // The events fire by exact equality, before the block that starts at their frame is
        // rendered, so time 0 works too. An event at or beyond total doesn't fire.
        if (done == fade_frame) player.fade();
        if (done == stop_frame) player.stop();
        std::size_t end = std::min(total, done + kBlock);
        // Cuts the block short so that the next one begins right on the event. With a fade at
        // frame 700 the blocks run 0-512, 512-700, 700-1212. If both events fall in one block, the
        // earlier one ends it.
        for (std::size_t event : {fade_frame, stop_frame})
            if (event > done && event < end) end = event;
        player.render(samples.data() + done, end - done);
        done = end;
    }
    return samples;
}

// Returns 2 for a bad command line, 1 when the song can't be read or played or the WAV can't be
// written, and 0 otherwise, even if module problems or dropouts were reported.
int songwav(int argc, char **argv) {
    auto options = parse(argc, argv);
    if (!options) {
        usage();
        return 2;
    }
    const Options &o = *options;

    std::ifstream in(o.song, std::ios::binary);
    std::vector<std::uint8_t> module((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    // The iterators read the stream buffer directly and leave the stream's state alone, so this
    // catches a file that did not open. An empty file goes on to the module check.
    if (!in.eof() && !in) {
        std::fprintf(stderr, "songwav: cannot read %s\n", o.song.c_str());
        return 1;
    }
    hsc::ModuleReport report = hsc::check_module(module.data(), module.size());
    for (const std::string &p : report.problems)
        std::fprintf(stderr, "%s: %s\n", o.song.c_str(), p.c_str());
    // The problems printed above don't stop the render by themselves. The player gets a bare
    // pointer with no size, so the length must be checked here.
    if (report.patterns == 0 || module.size() < report.played_bytes) {
        std::fprintf(stderr, "songwav: %s cannot be played\n", o.song.c_str());
        return 1;
    }

    hsc::SongRenderer player(o.rate, hsc::chip_maker(o.emulator));
    std::vector<std::int16_t> samples;
    std::optional<hsc::SongPasses> passes;
    if (o.passes) {
        passes = hsc::render_passes(player, module.data(), 1800);
        // Copied, because the report below still reads the marks and positions in passes.
        samples = passes->samples;
    } else {
        samples = render(player, module, o);
    }

    if (!write_wav(o.wav, o.rate, samples)) {
        std::fprintf(stderr, "songwav: cannot write %s\n", o.wav.c_str());
        return 1;
    }

    int peak = 0;
    double squares = 0;
    std::size_t clipped = 0;
    for (std::int16_t s : samples) {
        // Widened to int first, as the magnitude of -32768 doesn't fit 16 bits.
        peak = std::max(peak, std::abs(static_cast<int>(s)));
        squares += static_cast<double>(s) * s;
        clipped += (s == 32767 || s == -32768);
    }
    // --seconds 0 leaves no samples, and the test avoids dividing zero by zero.
    const double rms = samples.empty() ? 0 : std::sqrt(squares / samples.size());
    const double seconds = static_cast<double>(samples.size()) / o.rate;
    std::printf("%s: %zu patterns, %.2f s at %d Hz with %s, the chip at %d Hz\n", o.wav.c_str(),
                report.patterns, seconds, o.rate,
                std::string(hsc::emulator_name(o.emulator)).c_str(), hsc::kChipRate);
    std::printf("peak %d (%.1f dBFS), RMS %.0f (%.1f dBFS), %zu samples at full scale\n", peak,
                dbfs(peak), rms, dbfs(rms), clipped);
    std::printf("loudness %.1f LUFS integrated, true peak %.1f dBTP\n",
                integrated_loudness(samples, o.rate), true_peak(samples));
    if (passes) {
        const auto at = [&](std::size_t frame) { return static_cast<double>(frame) / o.rate; };
        if (passes->complete)
            std::printf("first pass %.2f s, the repeating part from %.2f s lasts %.2f s\n",
                        at(passes->first_end), at(passes->loop_start),
                        at(passes->first_end - passes->loop_start));
        else
            std::printf("the song does not come round to its loop within %.0f s\n", seconds);
    } else if (hsc::PlayerState state = player.state(); state.ended_at > 0) {
        // ended_at is one more than the number of timer periods passed, since 0 stands for not
        // ended; a value of 1 prints 0.00 s. Each period lasts kTimerDivisor / kTimerClockHz
        // seconds.
        std::printf("the song runs into its end after %.2f s and starts over\n",
                    (state.ended_at - 1) * static_cast<double>(hsc::kTimerDivisor) /
                        hsc::kTimerClockHz);
    } else {
        std::printf("the song does not reach its end within the render\n");
    }
    for (const Dropout &d : find_dropouts(samples, o.rate)) {
        std::printf("dropout at %.2f s: %.0f ms, %.0f dB under the level around it", d.start,
                    d.length * 1000, d.depth_db);
        // playing is indexed by blocks of kPassBlock frames, so the start time goes back to a
        // frame and then to its block. Only a --passes render has these positions, and a block
        // past the end of the list prints none.
        const auto block = static_cast<std::size_t>(d.start * o.rate) / hsc::kPassBlock;
        if (passes && block < passes->playing.size())
            std::printf(" (position %u, row %u)", passes->playing[block].order,
                        passes->playing[block].row);
        std::printf("\n");
    }
    return 0;
}

} // namespace

} // namespace qtx::tools

int main(int argc, char **argv) {
    return qtx::tools::songwav(argc, argv);
}
