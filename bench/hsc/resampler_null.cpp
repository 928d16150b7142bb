// The resampler's quality, chosen by a null test: each song as the chip
// plays it, taken to the program's rate by libsoxr at the player's quality
// (HQ) and at the cheaper ones, and the level of what they change, with what
// each costs. A cheaper quality is worth having only where its difference
// stays under -90 dBFS.
#include "process_cpu.h"
#include "song_renderer.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <time.h>
#include <vector>

namespace {

// Both the length rendered for each song and the divisor of the CPU shares, so the printed costs
// stay per second of audio when it changes.
constexpr double kSeconds = 60;
constexpr double kAudibleDbfs = -90;
constexpr int kCpuRounds = 5;

struct Quality {
    const char *name;
    unsigned long recipe;
};
constexpr Quality kPlayers = {"HQ", SOXR_HQ};
constexpr Quality kCheaper[] = {{"MQ", SOXR_MQ}, {"LQ", SOXR_LQ}};

// The renderer is created at the chip's rate instead of the program's, which leaves the conversion
// between the two to the functions below.
std::vector<std::int16_t> chip_output(const std::vector<std::uint8_t> &song) {
    hsc::SongRenderer player(hsc::kChipRate);
    player.play(song.data(), false);
    std::vector<std::int16_t> out(static_cast<std::size_t>(kSeconds * hsc::kChipRate));
    player.render(out.data(), out.size());
    return out;
}

// Full scale is 1: the difference is the filters' alone, not the rounding to 16 bits.
std::vector<double> resample(const std::vector<std::int16_t> &in, unsigned long recipe) {
    const soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_FLOAT64_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(recipe, 0);
    // Multiplying by the program's rate before dividing keeps the fraction that an integer
    // division of the two rates would drop. The 1024 extra frames are headroom, and the resize
    // below cuts the buffer to what was really produced.
    std::vector<double> out(in.size() * hsc::kProgramRate / hsc::kChipRate + 1024);
    std::size_t done = 0;
    // One call takes the whole signal, so the filter's tail is flushed too. The null in the middle
    // is the count of input frames consumed, which is not needed here.
    soxr_oneshot(hsc::kChipRate, hsc::kProgramRate, 1, in.data(), in.size(), nullptr, out.data(),
                 out.size(), &done, &io, &quality, nullptr);
    out.resize(done);
    return out;
}

// As the player runs it: 16-bit in and out, pulled 128 frames at a time
// and read out 256 frames at a time.
void stream(const std::vector<std::int16_t> &in, unsigned long recipe) {
    soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
    // By default soxr dithers 16-bit output, which would add work to the timing.
    io.flags = SOXR_NO_DITHER;
    const soxr_quality_spec_t quality = soxr_quality_spec(recipe, 0);
    soxr_t soxr =
        soxr_create(hsc::kChipRate, hsc::kProgramRate, 1, nullptr, &io, &quality, nullptr);
    // The read position of the input callback. It lives on this stack frame and soxr keeps a
    // pointer to it, so it must outlast the last soxr_output call.
    struct Source {
        const std::vector<std::int16_t> &in;
        std::size_t at = 0;
    } source{in};
    soxr_set_input_fn(
        soxr,
        [](void *p, soxr_cbuf_t *data, std::size_t frames) -> std::size_t {
            auto &src = *static_cast<Source *>(p);
            // The smallest of soxr's request, the 128-frame limit and what is left. An input of
            // 300 samples is handed over as 128, 128, 44 and then 0, and soxr takes the 0 as the
            // end of input.
            frames = std::min({frames, std::size_t{128}, src.in.size() - src.at});
            *data = src.in.data() + src.at;
            src.at += frames;
            return frames;
        },
        &source, 128);
    std::int16_t out[256];
    // The samples are thrown away, since only the time matters. After the end of input soxr still
    // delivers what its filters hold, then returns 0 and ends the loop.
    while (soxr_output(soxr, out, 256) > 0) {
    }
    soxr_delete(soxr);
}

// The lower bound keeps log10 away from zero: identical signals give 20 * log10(1e-12) = -240
// instead of minus infinity.
double dbfs(double level) {
    return 20 * std::log10(std::max(level, 1e-12));
}

// Counts only the time this thread spends running, so waiting for a core does not enter the
// shares.
double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Starts at the lowest value dbfs() can return, so that main can take the maximum over the songs
// without a special case for the first.
struct Difference {
    double rms_dbfs = -240, peak_dbfs = -240;
};

// Subtracts sample by sample over the common length, without matching level or delay first. A gain
// change or a shift between two qualities therefore counts as difference, as it should in a null
// test.
Difference difference(const std::vector<double> &a, const std::vector<double> &b) {
    const std::size_t n = std::min(a.size(), b.size());
    double sum = 0, peak = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double d = a[i] - b[i];
        sum += d * d;
        peak = std::max(peak, std::fabs(d));
    }
    return {dbfs(std::sqrt(sum / double(n))), dbfs(peak)};
}

} // namespace

// Works in two passes over the same chip output: first the differences in floating point, then the
// cost of 16-bit streaming. All songs are rendered up front and kept in memory, so the chip's
// emulation stays out of the resampler's timings.
int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: hsc_resampler_null SONG.hsc...\n");
        return 2;
    }
    std::vector<std::vector<std::int16_t>> chip;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::vector<std::uint8_t> song{std::istreambuf_iterator<char>(in), {}};
        chip.push_back(chip_output(song));
        const std::string path = argv[i];
        names.push_back(path.substr(path.find_last_of('/') + 1));
    }

    std::printf("Each song's first %.0f s at %d Hz taken to %d Hz; what a cheaper quality changes "
                "against %s (RMS / peak of the difference, dBFS):\n",
                kSeconds, hsc::kChipRate, hsc::kProgramRate, kPlayers.name);
    // Indexed like kCheaper. RMS and peak are maximised separately, so the two figures of one
    // quality may come from different songs.
    std::vector<Difference> worst(std::size(kCheaper));
    for (std::size_t s = 0; s < chip.size(); ++s) {
        const std::vector<double> reference = resample(chip[s], kPlayers.recipe);
        std::printf("  %-14s", names[s].c_str());
        for (std::size_t q = 0; q < std::size(kCheaper); ++q) {
            const Difference d = difference(reference, resample(chip[s], kCheaper[q].recipe));
            std::printf("  %s %6.1f / %6.1f", kCheaper[q].name, d.rms_dbfs, d.peak_dbfs);
            worst[q].rms_dbfs = std::max(worst[q].rms_dbfs, d.rms_dbfs);
            worst[q].peak_dbfs = std::max(worst[q].peak_dbfs, d.peak_dbfs);
        }
        std::printf("\n");
    }

    std::printf("CPU per second of audio, share of one core, min / median / max of %d rounds "
                "(%s):\n",
                kCpuRounds, bench::machine_load().c_str());
    std::vector<Quality> all = {kPlayers};
    all.insert(all.end(), std::begin(kCheaper), std::end(kCheaper));
    std::vector<std::vector<double>> shares(all.size());
    for (int round = 0; round < kCpuRounds; ++round)
        for (std::size_t k = 0; k < all.size(); ++k) {
            // Each round starts one quality later: 0 1 2, then 1 2 0, then 2 0 1. No quality thus
            // always runs first or always follows the same load, while its share still lands in
            // its own list.
            const std::size_t q = (k + round) % all.size();
            const double start = thread_cpu_seconds();
            for (const auto &c : chip)
                stream(c, all[q].recipe);
            // CPU seconds over seconds of audio. Three songs make 180 s, so 0.9 s of CPU gives
            // 0.005, printed as 0.5 %.
            shares[q].push_back((thread_cpu_seconds() - start) / (kSeconds * chip.size()));
        }
    for (std::size_t q = 0; q < all.size(); ++q) {
        const bench::Spread s = bench::spread_of(shares[q]);
        std::printf("  %s  %.4f / %.4f / %.4f %%\n", all[q].name, s.min * 100, s.median * 100,
                    s.max * 100);
    }
    // The verdict rests on the worst peak over all songs, not on the RMS, so a single loud
    // deviation in one song is enough to rule a quality out. A peak of exactly -90 counts as
    // under.
    for (std::size_t q = 0; q < std::size(kCheaper); ++q)
        std::printf("%s differs from %s by up to %.1f dBFS RMS, %.1f dBFS peak: %s\n",
                    kCheaper[q].name, kPlayers.name, worst[q].rms_dbfs, worst[q].peak_dbfs,
                    worst[q].peak_dbfs > kAudibleDbfs ? "above -90 dBFS, so the player keeps HQ"
                                                      : "under -90 dBFS, as good as HQ");
    return 0;
}
