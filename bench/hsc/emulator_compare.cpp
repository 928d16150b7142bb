// Each OPL2 emulator against the cycle-exact one on the same songs, and what
// each costs: CPU time per second of audio, side by side.
#include "bench_songs.h"
#include "signal_compare.h"

#include "song_renderer.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double render_seconds = 20;
constexpr int cpu_rounds = 3;

std::vector<std::int16_t> render(hsc::Emulator e, const std::vector<std::uint8_t> &song,
                                 double seconds) {
    hsc::SongRenderer player(hsc::program_rate, e);
    player.play(song.data(), false);
    std::vector<std::int16_t> out(static_cast<std::size_t>(seconds * hsc::program_rate));
    // Buffers as long as the sound device's.
    for (std::size_t at = 0; at < out.size(); at += 512)
        player.render(out.data() + at, std::min<std::size_t>(512, out.size() - at));
    return out;
}

double cpu_share(hsc::Emulator e, const std::vector<BenchSong> &songs) {
    double best = 1e9;
    for (int round = 0; round < cpu_rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (const BenchSong &s : songs)
            render(e, s.image, render_seconds);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / (render_seconds * songs.size()));
    }
    return best;
}

} // namespace

int main(int argc, char **argv) {
    std::vector<BenchSong> songs = bench_songs();
    // Song files given on the command line join the built-in ones.
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        songs.push_back({argv[i], {std::istreambuf_iterator<char>(in), {}}});
    }

    std::printf("Faithfulness to %s over %.0f s per song at %d Hz (level-matched):\n",
                std::string(hsc::emulator_name(hsc::Emulator::nuked)).c_str(), render_seconds,
                hsc::program_rate);
    std::printf("%-12s %-8s %9s %10s %12s %5s\n", "song", "emulator", "level dB", "wave SNR",
                "spectrum SNR", "lag");
    std::map<hsc::Emulator, double> spectrum_sum;
    for (const BenchSong &s : songs) {
        auto reference = render(hsc::Emulator::nuked, s.image, render_seconds);
        for (hsc::Emulator e : hsc::all_emulators) {
            if (e == hsc::Emulator::nuked) continue;
            Comparison c = compare(reference, render(e, s.image, render_seconds));
            spectrum_sum[e] += c.spectrum_snr_db;
            std::printf("%-12s %-8s %9.2f %10.2f %12.2f %5d\n", s.name.c_str(),
                        std::string(hsc::emulator_name(e)).c_str(), c.level_db, c.wave_snr_db,
                        c.spectrum_snr_db, c.lag);
        }
    }
    std::printf("\nMean spectrum SNR against the reference:");
    for (auto [e, sum] : spectrum_sum)
        std::printf("  %s %.2f dB", std::string(hsc::emulator_name(e)).c_str(), sum / songs.size());
    std::printf("\n\nCPU per second of audio (one core), and relative to %s, the player's:\n",
                std::string(hsc::emulator_name(hsc::player_emulator)).c_str());
    const double chosen = cpu_share(hsc::player_emulator, songs);
    for (hsc::Emulator e : hsc::all_emulators) {
        const double share = e == hsc::player_emulator ? chosen : cpu_share(e, songs);
        std::printf("  %-8s %7.3f %% of a core   x%.2f\n",
                    std::string(hsc::emulator_name(e)).c_str(), share * 100, share / chosen);
    }
    return 0;
}
