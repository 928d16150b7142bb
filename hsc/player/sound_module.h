// The sound device as a module of its own: the program loads it, and SDL with
// it, only when its music first plays.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hsc {

// What the module is asked to open, and how it reports back. The callbacks
// run on the module's threads.
struct SoundRequest {
    int rate;   // wanted; the device may keep its own
    int frames; // a buffer
    void *user;
    void (*fill)(void *user, std::int16_t *mono, std::size_t frames);
    // Before the first fill, with the rate the device runs at.
    void (*opened)(void *user, int rate);
    void (*unavailable)(void *user);
};

// Opens the device on a thread of its own and returns at once; the request
// must outlive the device.
using StartSound = void (*)(const SoundRequest *request);

inline constexpr char kSoundModuleFile[] = "qtx-sound.so";
inline constexpr char kStartSoundEntry[] = "qtx_start_sound";

} // namespace hsc
