// Drives the four player calls the way the program does, under whatever
// SDL_AUDIODRIVER the test sets, and must print nothing at all; no call may
// wait for more than the piece of audio being rendered. It reports a
// failure only through its exit status and the file named by its second argument.
#include "test_songs.h"

#include "audio_device.h"
#include "hsc.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
// A size, to add to the disk file's frame counts.
constexpr std::size_t kBufferFrames = hsc::kDeviceBufferFrames;

std::string failure;

void expect(bool ok, const std::string &what) {
    if (!ok && failure.empty()) failure = what;
}

// With SDL's disk driver, the frames written to its file so far.
std::size_t disk_frames() {
    const char *disk = std::getenv("SDL_DISKAUDIOFILE");
    std::error_code error;
    return disk ? std::filesystem::file_size(disk, error) / 2 : 0;
}

// The disk file must be silent from one buffer after the stop (the one the
// callback may be filling) up to the next start.
void expect_silence_in_disk_file(std::size_t from, std::size_t to) {
    const char *disk = std::getenv("SDL_DISKAUDIOFILE");
    if (!disk) return;
    std::ifstream in(disk, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    bool sound_before = false;
    for (std::size_t i = 0; i < from && 2 * i + 1 < bytes.size(); ++i)
        sound_before = sound_before || bytes[2 * i] != 0 || bytes[2 * i + 1] != 0;
    expect(sound_before, "nothing reached the disk device before the stop");
    for (std::size_t i = from + 2 * kBufferFrames; i < to; ++i)
        if (2 * i + 1 < bytes.size() && (bytes[2 * i] != 0 || bytes[2 * i + 1] != 0)) {
            expect(false, "sound " + std::to_string(i - from) + " frames after the stop");
            return;
        }
}

// Waits until `done` holds, with a limit that only a fault reaches, even on a
// loaded machine with two cores.
template <class Done> bool wait_until(Done &&done) {
    const auto give_up = Clock::now() + 20s;
    while (!done()) {
        if (Clock::now() > give_up) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

void drive(const std::string &expectation) {
    const auto song = test_songs::tune();
    // Nothing playing yet: these change nothing.
    FadeFMM();
    StopFMM();
    PollFMM();
    PlayMode(0, 1, song.data());
    expect(wait_until([] { return hsc::audio_device_state() != hsc::DeviceState::kOpening; }),
           "the device never settled");
    const hsc::DeviceState device = hsc::audio_device_state();
    const bool open = device == hsc::DeviceState::kOpen;
    if (expectation == "open") expect(open, "no device opened");
    if (expectation == "unavailable")
        expect(device == hsc::DeviceState::kUnavailable, "a device opened");

    hsc::SongRenderer &player = hsc::program_player();
    expect(player.state().playing, "PlayMode started nothing");
    if (open) {
        expect(wait_until([&] { return player.state().ticks >= 5; }),
               "the song does not advance in the audio callback");
    } else {
        // Nothing can be waited for here: a look after a while.
        std::this_thread::sleep_for(300ms);
        expect(player.state().ticks == 0, "ticks without a device");
    }
    PollFMM();
    FadeFMM();
    expect(!open || wait_until([&] { return player.state().fade_step > 0; }),
           "the fade does not run");
    const std::size_t stopped_at = disk_frames();
    StopFMM();
    expect(!player.state().playing, "StopFMM left the song playing");
    if (std::getenv("SDL_DISKAUDIOFILE"))
        expect(wait_until([&] { return disk_frames() >= stopped_at + 4 * kBufferFrames; }),
               "the disk device stopped taking frames");

    const std::size_t restarted_at = disk_frames();
    PlayMode(1, 1, song.data());
    expect(!open || wait_until([&] { return player.state().pending > 0; }),
           "no pending ticks in polling mode");
    expect(player.state().worked == 0, "a tick was worked without PollFMM");
    PollFMM();
    expect(player.state().worked == (open ? 1u : 0u), "PollFMM did not work off one tick");
    StopFMM();
    StopFMM();
    // However the threads ran, no call waited for more than the piece the
    // audio thread was rendering.
    expect(player.longest_wait_frames() <= hsc::kRenderPiece,
           "a call waited while " + std::to_string(player.longest_wait_frames()) +
               " frames were rendered");
    expect_silence_in_disk_file(stopped_at, restarted_at);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) return 2;
    drive(argv[1]);
    std::ofstream(argv[2]) << failure;
    return failure.empty() ? 0 : 1;
}
