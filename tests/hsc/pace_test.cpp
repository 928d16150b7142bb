// Devices that take frames as fast as they come: the music still plays at
// its own tempo, and rendering it costs no more than real time does.
#include "song_renderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct Device {
    const char *name;
    const char *environment; // for env(1)
};

TEST(RealTimePace, DevicesThatDoNotPaceStillPlayInRealTime) {
    const Device devices[] = {
        {"disk writer without delay",
         "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null SDL_DISKAUDIODELAY=0"},
        {"ALSA's null device", "SDL_AUDIODRIVER=alsa AUDIODEV=null"},
    };
    const double seconds = 2;
    const double ticks_per_second =
        static_cast<double>(hsc::kTimerClockHz) / static_cast<double>(hsc::kTimerDivisor);
    for (const Device &d : devices) {
        SCOPED_TRACE(d.name);
        const std::string command = std::string("env ") + d.environment + " '" HSC_PACE_PROBE "' " +
                                    std::to_string(seconds) + " 2>/dev/null";
        FILE *p = popen(command.c_str(), "r");
        ASSERT_NE(p, nullptr);
        unsigned long long ticks = 0;
        double wall = 0, cpu = 0;
        const int got = std::fscanf(p, "%llu %lf %lf", &ticks, &wall, &cpu);
        const int status = pclose(p);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 3) {
            std::printf("%s: no such device here\n", d.name);
            continue;
        }
        ASSERT_EQ(got, 3);
        std::printf("%s: %llu ticks in %.2f s, %.1f%% of a core\n", d.name, ticks, wall,
                    100 * cpu / wall);
        // The song's clock is the frames rendered: it runs as fast as real
        // time (the device's buffers ahead of it), not faster.
        EXPECT_LE(static_cast<double>(ticks), (wall + 0.3) * ticks_per_second * 1.03);
        EXPECT_GE(static_cast<double>(ticks), (wall - 0.5) * ticks_per_second * 0.9);
        EXPECT_LT(cpu / wall, 0.5);
    }
}

} // namespace
