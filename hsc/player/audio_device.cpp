#include "audio_device.h"

#include "program_module.h"
#include "quiet_stderr.h"
#include "real_time_pace.h"
#include "sound_module.h"
#include "stderr_notice.h"

#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace hsc {

namespace {

std::atomic<DeviceState> device_state{DeviceState::kClosed};

void fill_audio(void *user, std::int16_t *mono, std::size_t frames) {
    SongRenderer &player = *static_cast<SongRenderer *>(user);
    player.render(mono, frames);
    static RealTimePace pace;
    pace.after(frames, player.rate());
}

void opened(void *user, int rate) {
    static_cast<SongRenderer *>(user)->set_rate(rate);
    device_state = DeviceState::kOpen;
}

void unavailable(void *) {
    device_state = DeviceState::kUnavailable;
}

// Loading SDL takes longer than a frame: off the program's thread.
void load_and_start() {
    silence_audio_library_messages();
    program_module::Loaded loaded = program_module::load(kSoundModuleFile);
    // No sound device is the user's choice and stays quiet; a module we would
    // not load is a fault of the installation, and is said.
    if (loaded.refused)
        stderr_notice::say(std::string(program_invocation_short_name) +
                           ": no music: " + loaded.why);
    auto start = loaded.module ? program_module::entry<StartSound>(loaded.module, kStartSoundEntry)
                               : nullptr;
    if (!start) {
        device_state = DeviceState::kUnavailable;
        return;
    }
    static const SoundRequest request{
        kProgramRate, kDeviceBufferFrames, &program_player(), fill_audio, opened, unavailable};
    start(&request);
}

} // namespace

SongRenderer &program_player() {
    // Never destroyed: the audio thread may pull from it until the very end.
    static SongRenderer *player = new SongRenderer(kProgramRate);
    return *player;
}

void start_audio_device() {
    static std::once_flag once;
    std::call_once(once, [] {
        program_player();
        device_state = DeviceState::kOpening;
        try {
            std::thread(load_and_start).detach();
        } catch (const std::system_error &) {
            device_state = DeviceState::kUnavailable;
        }
    });
}

DeviceState audio_device_state() {
    return device_state;
}

} // namespace hsc
