// Each OPL2 emulator against the cycle-exact one on the same songs, and what
// each costs: on-CPU time per second of audio (the thread's own, as schedstat
// counts it), in rounds that take the emulators in turn, each round in another
// order. All of them run at the chip's own rate and go through the player's
// resampler, as the player does.
#include "bench_songs.h"
#include "process_cpu.h"
#include "signal_compare.h"

#include "emulators.h"
#include "landed_chip.h"
#include "song_renderer.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <time.h>
#include <vector>

namespace {

constexpr double kRenderSeconds = 20;
constexpr int kRate = hsc::kProgramRate;
constexpr int kCpuRounds = 5;

struct Setting {
    std::string name;
    hsc::SongRenderer::ChipMaker chip;
    std::string label() const { return name; }
};

Setting setting(hsc::Emulator e) {
    return {std::string(hsc::emulator_name(e)), hsc::chip_maker(e)};
}

std::vector<std::int16_t> render(const Setting &s, const std::vector<std::uint8_t> &song) {
    hsc::SongRenderer player(kRate, s.chip);
    player.play(song.data(), false);
    std::vector<std::int16_t> out(static_cast<std::size_t>(kRenderSeconds * kRate));
    constexpr std::size_t kBuffer = 512;
    for (std::size_t at = 0; at < out.size(); at += kBuffer)
        player.render(out.data() + at, std::min(kBuffer, out.size() - at));
    return out;
}

// On-CPU nanoseconds of the calling thread so far: the scheduler's own
// account, the figure schedstat shows.
double thread_cpu_ns() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// Share of one core per second of audio over all the songs.
double cpu_share(const Setting &s, const std::vector<BenchSong> &songs) {
    const double start = thread_cpu_ns();
    for (const BenchSong &song : songs)
        render(s, song.image);
    return (thread_cpu_ns() - start) / 1e9 / (kRenderSeconds * songs.size());
}

// Round by round, each round's two shares taken under the same load.
std::vector<double> ratios(const std::vector<double> &over, const std::vector<double> &under) {
    std::vector<double> out;
    out.reserve(over.size());
    for (std::size_t round = 0; round < over.size(); ++round)
        out.push_back(over[round] / under[round]);
    return out;
}

} // namespace

int main(int argc, char **argv) {
    std::vector<BenchSong> songs = bench_songs();
    // Song files given on the command line join the built-in ones.
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::string name = argv[i];
        songs.push_back(
            {name.substr(name.find_last_of('/') + 1), {std::istreambuf_iterator<char>(in), {}}});
    }

    const Setting reference = setting(hsc::kPlayerEmulator);
    std::vector<Setting> candidates;
    if (auto landed = hsc::landed_chip()) candidates.push_back({"nuked-landed", landed});
    for (hsc::Emulator e : hsc::kAllEmulators)
        if (e != hsc::kPlayerEmulator) candidates.push_back(setting(e));

    std::printf("Faithfulness to %s over %.0f s a song, level-matched; every emulator runs at "
                "%d Hz, resampled to %d Hz:\n",
                reference.label().c_str(), kRenderSeconds, hsc::kChipRate, kRate);
    std::printf("%-14s %-12s %9s %9s %13s %5s\n", "song", "emulator", "level dB", "wave SNR",
                "spectrum SNR", "lag");
    std::vector<double> spectrum_sum(candidates.size());
    for (const BenchSong &song : songs) {
        const auto ref = render(reference, song.image);
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            const auto out = render(candidates[c], song.image);
            const Comparison cmp = compare(ref, out);
            spectrum_sum[c] += cmp.spectrum_snr_db;
            std::printf("%-14s %-12s %9.2f %9.2f %13.2f %5d\n", song.name.c_str(),
                        candidates[c].label().c_str(), cmp.level_db, cmp.wave_snr_db,
                        cmp.spectrum_snr_db, cmp.lag);
        }
    }
    std::printf("\nMean spectrum SNR (higher is closer):");
    for (std::size_t c = 0; c < candidates.size(); ++c)
        std::printf("  %s %.2f dB", candidates[c].label().c_str(), spectrum_sum[c] / songs.size());

    std::vector<Setting> all = {reference};
    all.insert(all.end(), candidates.begin(), candidates.end());
    const std::size_t player_index = 0;
    std::printf("\n\nCPU per second of audio over all %zu songs, share of one core, min / median "
                "/ max of %d rounds (%s at the start",
                songs.size(), kCpuRounds, bench::machine_load().c_str());
    std::vector<std::vector<double>> shares(all.size());
    for (int round = 0; round < kCpuRounds; ++round)
        for (std::size_t k = 0; k < all.size(); ++k) {
            const std::size_t i = (k + round) % all.size();
            shares[i].push_back(cpu_share(all[i], songs));
        }
    std::printf(", %s at the end); ratio to the player's %s, round by round:\n",
                bench::machine_load().c_str(), reference.label().c_str());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const bench::Spread share = bench::spread_of(shares[i]);
        std::printf("  %-12s %6.3f / %6.3f / %6.3f %%   x%.2f\n", all[i].label().c_str(),
                    share.min * 100, share.median * 100, share.max * 100,
                    bench::spread_of(ratios(shares[i], shares[player_index])).median);
    }

    // The player's chip against the landed one and against MAME's, the
    // cheapest of the others.
    const auto ratio_to = [&](const std::string &name) -> std::optional<bench::Spread> {
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i].name != name) continue;
            return bench::spread_of(ratios(shares[player_index], shares[i]));
        }
        return std::nullopt;
    };
    if (const auto r = ratio_to("nuked-landed"))
        std::printf("the player's chip against the landed one: %.2fx (%.2f-%.2fx), goal 0.5x: %s\n",
                    r->median, r->min, r->max, r->median <= 0.5 ? "met" : "NOT met");
    if (const auto r = ratio_to("mame"))
        std::printf("the player's chip against MAME's: %.2fx (%.2f-%.2fx), goal within 1.5x: %s\n",
                    r->median, r->min, r->max, r->median <= 1.5 ? "met" : "NOT met");
    return 0;
}
