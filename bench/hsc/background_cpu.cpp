// What a program costs while the music plays in the background: it starts a
// song through the player calls and sleeps, and measures its own CPU time.
// Without a sound device it runs itself again on SDL's dummy driver, whose
// callback keeps real-time pace, so the player still does all its work.
#include "bench_songs.h"
#include "process_cpu.h"

#include "audio_device.h"
#include "hsc.h"
#include "module_layout.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <utility>
#include <vector>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](timeval t) { return t.tv_sec + t.tv_usec / 1e6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

// Share of one core spent over `seconds` of sleeping.
double share_while_sleeping(double seconds) {
    const double cpu = cpu_seconds();
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const std::chrono::duration<double> wall = Clock::now() - start;
    return (cpu_seconds() - cpu) / wall.count();
}

double offline_share(const std::vector<std::uint8_t> &song, double seconds) {
    hsc::SongRenderer player(hsc::kProgramRate);
    player.play(song.data(), false);
    std::vector<std::int16_t> buffer(hsc::kDeviceBufferFrames);
    const double cpu = cpu_seconds();
    const auto frames = static_cast<std::size_t>(seconds * hsc::kProgramRate);
    for (std::size_t at = 0; at < frames; at += buffer.size())
        player.render(buffer.data(), buffer.size());
    return (cpu_seconds() - cpu) / seconds;
}

// Microseconds each of `rounds` calls takes, spread over the callback's cycle.
template <class Call> bench::Spread call_micros(Call &&call, int rounds) {
    std::vector<double> micros;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        call();
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    return bench::spread_of(micros);
}

} // namespace

int main(int argc, char **argv) {
    // Optional: the seconds to measure each state for, and a song file to play.
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5;
    std::vector<std::uint8_t> song = bench_songs().front().image;
    if (argc > 2) {
        std::ifstream in(argv[2], std::ios::binary);
        song.assign(std::istreambuf_iterator<char>(in), {});
        if (hsc::module_size(song.data()) == 0 || song.size() < hsc::module_size(song.data())) {
            std::fprintf(stderr, "%s is no playable module\n", argv[2]);
            return 1;
        }
    }

    // Opens the device; the song stays off for the first measurement.
    const auto first_start = Clock::now();
    PlayMode(0, 1, song.data());
    const double first_play =
        std::chrono::duration<double, std::micro>(Clock::now() - first_start).count();
    StopFMM();
    while (hsc::audio_device_state() == hsc::DeviceState::kOpening)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (hsc::audio_device_state() != hsc::DeviceState::kOpen) {
        if (!std::getenv("SDL_AUDIODRIVER")) {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            execv("/proc/self/exe", argv);
        }
        std::fprintf(stderr, "no sound device could be opened\n");
        return 1;
    }

    const double idle = share_while_sleeping(seconds);
    PlayMode(0, 1, song.data());
    const double playing = share_while_sleeping(seconds);
    // The calls while the callback renders: none waits for more than a piece.
    constexpr int kCalls = 100;
    const bench::Spread fade_call = call_micros([] { FadeFMM(); }, kCalls);
    const bench::Spread poll_call = call_micros([] { PollFMM(); }, kCalls);
    const bench::Spread play_call = call_micros([&] { PlayMode(0, 1, song.data()); }, kCalls);
    FadeFMM();
    std::this_thread::sleep_for(std::chrono::duration<double>(63 / 18.2065));
    const double faded = share_while_sleeping(seconds);
    StopFMM();
    const bench::Spread stop_call = call_micros([] { StopFMM(); }, kCalls);
    const double offline = offline_share(song, seconds);

    std::printf("Sound device: SDL driver %s, %d Hz, %d frames a buffer (%.1f ms)\n",
                SDL_GetCurrentAudioDriver(), hsc::kProgramRate, hsc::kDeviceBufferFrames,
                1000.0 * hsc::kDeviceBufferFrames / hsc::kProgramRate);
    std::printf("CPU of the whole process, share of one core, over %.0f s each:\n", seconds);
    std::printf("  device open, no song     %7.3f %%\n", idle * 100);
    std::printf("  song playing             %7.3f %%   x%.2f of the offline render\n",
                playing * 100, playing / offline);
    std::printf("  song faded to silence    %7.3f %%\n", faded * 100);
    std::printf("  offline render alone     %7.3f %%\n", offline * 100);
    std::printf("Goal: song playing at most 2 %% of one core: %s\n",
                playing <= 0.02 ? "met" : "NOT met");
    std::printf("Wall time of the calls while the song plays, microseconds, min / median / max "
                "of %d:\n",
                kCalls);
    const std::pair<const char *, bench::Spread> calls[] = {{"PlayMode", play_call},
                                                            {"FadeFMM", fade_call},
                                                            {"PollFMM", poll_call},
                                                            {"StopFMM", stop_call}};
    for (const auto &[name, spread] : calls)
        std::printf("  %-9s %s\n", name, bench::show(spread, 1).c_str());
    std::printf("  the first PlayMode, which opens the device: %.1f\n", first_play);
    std::printf("The most frames rendered while a call waited: %llu (a piece is %zu)\n",
                static_cast<unsigned long long>(hsc::program_player().longest_wait_frames()),
                hsc::kRenderPiece);
    return 0;
}
