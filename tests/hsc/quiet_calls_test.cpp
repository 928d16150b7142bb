// The player calls with every kind of audio setup, no sound card among them:
// they never wait for the audio and nothing reaches the terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct AudioSetup {
    const char *name;
    std::string environment; // for env(1)
    const char *expectation; // open, unavailable or any
};

TEST(QuietCalls, CallsReturnAndPrintNothingWithAnyAudioSetup) {
    const fs::path dir = fs::temp_directory_path() / ("hsc_quiet_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path disk = dir / "disk.raw";
    const AudioSetup setups[] = {
        {"dummy driver", "SDL_AUDIODRIVER=dummy", "open"},
        {"unknown driver", "SDL_AUDIODRIVER=no-such-driver", "unavailable"},
        // The disk driver announces itself through SDL's log.
        {"disk driver", "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + disk.string(), "open"},
        // Where there is no sound card the ALSA library reports on stderr.
        {"alsa", "SDL_AUDIODRIVER=alsa", "any"},
        {"system default", "-u SDL_AUDIODRIVER", "any"},
    };
    for (const AudioSetup &s : setups) {
        const fs::path out = dir / "out", report = dir / "report";
        const std::string command = "env " + s.environment + " '" HSC_QUIET_PROBE "' " +
                                    s.expectation + " '" + report.string() + "' >'" + out.string() +
                                    "' 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_EQ(status, 0) << s.name << ": " << slurp(report);
        EXPECT_EQ(slurp(out), "") << s.name;
    }

    // What reached the disk device is the song: 16-bit mono, not silence.
    const std::string raw = slurp(disk);
    ASSERT_GT(raw.size(), 32000u); // half a second
    int peak = 0;
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
        const auto v = static_cast<std::int16_t>(static_cast<std::uint8_t>(raw[i]) |
                                                 static_cast<std::uint8_t>(raw[i + 1]) << 8);
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    EXPECT_GT(peak, 1000);
    fs::remove_all(dir);
}

} // namespace
