// Plays a song through the player calls for a while and reports how far the
// song got and how much CPU the process spent, on whatever device the
// environment names. Prints "ticks seconds cpu_seconds", or exits 3 when no
// device opened.
#include "test_songs.h"

#include "audio_device.h"
#include "hsc.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <thread>

namespace {

double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](timeval t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

} // namespace

int main(int argc, char **argv) {
    using Clock = std::chrono::steady_clock;
    const double seconds = argc > 1 ? std::atof(argv[1]) : 2;
    const auto song = test_songs::tune();
    PlayMode(0, 1, song.data());
    const auto give_up = Clock::now() + std::chrono::seconds(3);
    while (hsc::audio_device_state() == hsc::DeviceState::kOpening && Clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (hsc::audio_device_state() != hsc::DeviceState::kOpen) return 3;
    // From a fresh start on the open device.
    PlayMode(0, 1, song.data());
    const double cpu = cpu_seconds();
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double used = cpu_seconds() - cpu;
    std::printf("%llu %.3f %.3f\n",
                static_cast<unsigned long long>(hsc::program_player().state().ticks), wall, used);
    StopFMM();
    return 0;
}
