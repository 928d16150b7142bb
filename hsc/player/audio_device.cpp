#include "audio_device.h"

#include "quiet_stderr.h"
#include "real_time_pace.h"

#include <SDL.h>

#include <atomic>
#include <mutex>

namespace hsc {

namespace {

std::atomic<DeviceState> device_state{DeviceState::kClosed};

void fill_audio(void *userdata, Uint8 *stream, int len) {
    const std::size_t frames = static_cast<std::size_t>(len) / 2;
    SongRenderer &player = *static_cast<SongRenderer *>(userdata);
    player.render(reinterpret_cast<std::int16_t *>(stream), frames);
    static RealTimePace pace;
    pace.after(frames, player.rate());
}

void no_log(void *, int, SDL_LogPriority, const char *) {}

int open_device(void *) {
    SDL_LogSetOutputFunction(no_log, nullptr);
    // The program's own Ctrl-C behaviour stays as it is.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_DEFAULT);
    silence_audio_library_messages();

    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        device_state = DeviceState::kUnavailable;
        return 0;
    }
    SDL_AudioSpec want{};
    want.freq = kProgramRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kDeviceBufferFrames;
    want.callback = fill_audio;
    want.userdata = &program_player();
    // The device may keep its own rate: the player resamples the chip to it
    // once, with a better filter than SDL's converter would add on top.
    SDL_AudioSpec have{};
    SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        device_state = DeviceState::kUnavailable;
        return 0;
    }
    program_player().set_rate(have.freq);
    SDL_PauseAudioDevice(device, 0);
    device_state = DeviceState::kOpen;
    return 0;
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
        // An SDL thread, so that SDL frees what it keeps per thread when it ends.
        if (SDL_Thread *t = SDL_CreateThread(open_device, "audio open", nullptr))
            SDL_DetachThread(t);
        else
            device_state = DeviceState::kUnavailable;
    });
}

DeviceState audio_device_state() {
    return device_state;
}

} // namespace hsc
