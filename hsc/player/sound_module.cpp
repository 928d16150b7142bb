// SDL's audio device behind the sound module's one entry.
#include "sound_module.h"

#include <SDL.h>

#include <type_traits>

namespace hsc {

namespace {

// SDL's callback, handing the device's buffer to the player's fill.
void sdl_callback(void *userdata, Uint8 *stream, int len) {
    const SoundRequest &r = *static_cast<const SoundRequest *>(userdata);
    r.fill(r.user, reinterpret_cast<std::int16_t *>(stream), static_cast<std::size_t>(len) / 2);
}

void no_log(void *, int, SDL_LogPriority, const char *) {}

int open_device(void *request) {
    const SoundRequest &r = *static_cast<const SoundRequest *>(request);
    SDL_LogSetOutputFunction(no_log, nullptr);
    // The program's own Ctrl-C behaviour stays as it is.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_DEFAULT);

    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        r.unavailable(r.user);
        return 0;
    }
    SDL_AudioSpec want{};
    want.freq = r.rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = static_cast<Uint16>(r.frames);
    want.callback = sdl_callback;
    want.userdata = request;
    // The device may keep its own rate: the player resamples the chip to it
    // once, with a better filter than SDL's converter would add on top.
    SDL_AudioSpec have{};
    SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        r.unavailable(r.user);
        return 0;
    }
    r.opened(r.user, have.freq);
    SDL_PauseAudioDevice(device, 0);
    return 0;
}

} // namespace

} // namespace hsc

extern "C" __attribute__((visibility("default"))) void
qtx_start_sound(const hsc::SoundRequest *request) {
    static_assert(std::is_same_v<decltype(&qtx_start_sound), hsc::StartSound>);
    // An SDL thread, so that SDL frees what it keeps per thread when it ends.
    void *r = const_cast<hsc::SoundRequest *>(request);
    if (SDL_Thread *t = SDL_CreateThread(hsc::open_device, "audio open", r))
        SDL_DetachThread(t);
    else
        request->unavailable(request->user);
}
