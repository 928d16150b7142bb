// The sound device the program's music goes to, and the player it pulls from.
#pragma once

#include "song_renderer.h"

namespace hsc {

// 1024 frames at 48000 Hz: 21 ms a buffer, so a stop is heard within that.
// Longer buffers would delay it more; shorter ones cost more CPU (each wake-up
// finds the emulator cold).
constexpr int kDeviceBufferFrames = 1024;

// The player the four calls drive; it lives until the process ends.
SongRenderer &program_player();

enum class DeviceState { kClosed, kOpening, kOpen, kUnavailable };

// Opens the device on a thread of its own the first time (the program never
// waits for the audio system) with every message of the audio libraries kept
// off the terminal. Without a device the player still takes every call.
void start_audio_device();
DeviceState audio_device_state();

} // namespace hsc
