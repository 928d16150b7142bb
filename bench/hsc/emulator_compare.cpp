// Each OPL2 emulator against the cycle-exact one on the same songs, and what
// each costs: CPU time per second of audio, side by side. All of them run at
// the chip's own rate and go through the player's resampler, as the player does.
#include "bench_songs.h"
#include "signal_compare.h"

#include "song_renderer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr double kRenderSeconds = 20;
constexpr int kRate = hsc::kProgramRate;
constexpr int kCpuRounds = 3;

struct Setting {
    hsc::Emulator emulator;
    std::string label() const { return std::string(hsc::emulator_name(emulator)); }
};

std::vector<std::int16_t> render(Setting s, const std::vector<std::uint8_t> &song) {
    hsc::SongRenderer player(kRate, s.emulator);
    player.play(song.data(), false);
    std::vector<std::int16_t> out(static_cast<std::size_t>(kRenderSeconds * kRate));
    constexpr std::size_t kBuffer = 512;
    for (std::size_t at = 0; at < out.size(); at += kBuffer)
        player.render(out.data() + at, std::min(kBuffer, out.size() - at));
    return out;
}

// Share of one core per second of audio: best of a few rounds, per song.
std::vector<double> cpu_shares(Setting s, const std::vector<BenchSong> &songs) {
    std::vector<double> shares;
    for (const BenchSong &song : songs) {
        double best = 1e9;
        for (int round = 0; round < kCpuRounds; ++round) {
            const auto start = std::chrono::steady_clock::now();
            render(s, song.image);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            best = std::min(best, took.count() / kRenderSeconds);
        }
        shares.push_back(best);
    }
    return shares;
}

double mean(const std::vector<double> &v) {
    double sum = 0;
    for (double x : v)
        sum += x;
    return v.empty() ? 0 : sum / v.size();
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

    const Setting reference{hsc::Emulator::kNuked};
    const Setting player{hsc::kPlayerEmulator};
    std::vector<Setting> candidates;
    for (hsc::Emulator e : hsc::kAllEmulators)
        if (e != hsc::Emulator::kNuked) candidates.push_back({e});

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

    std::printf("\n\nCPU per second of audio, share of one core (mean and heaviest song), "
                "relative to the player's %s:\n",
                player.label().c_str());
    const std::vector<double> player_cpu = cpu_shares(player, songs);
    std::vector<Setting> all = {reference};
    all.insert(all.end(), candidates.begin(), candidates.end());
    for (const Setting &s : all) {
        const auto shares = s.emulator == player.emulator ? player_cpu : cpu_shares(s, songs);
        const double heaviest = *std::max_element(shares.begin(), shares.end());
        std::printf("  %-12s mean %6.3f %%  heaviest %6.3f %%   x%.2f\n", s.label().c_str(),
                    mean(shares) * 100, heaviest * 100, mean(shares) / mean(player_cpu));
    }
    return 0;
}
