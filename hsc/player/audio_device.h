// The sound device the program's music goes to, and the player it pulls from.
#pragma once

#include "song_renderer.h"

namespace hsc {

// 4096 frames at 48000 Hz: 85 ms a buffer, so a stop or a new song is heard
// within that. Each wake-up finds the chip's data cold, so fewer and longer
// ones cost less; the program switches songs only after a fade of 1.5 s, so
// the longer wait goes unheard.
constexpr int kDeviceBufferFrames = 4096;

// The player the four calls drive; it lives until the process ends.
SongRenderer &program_player();

enum class DeviceState { kClosed, kOpening, kOpen, kUnavailable };

// Opens the device on a thread of its own the first time (the program never
// waits for the audio system) with every message of the audio libraries kept
// off the terminal. Without a device the player still takes every call.
void start_audio_device();
DeviceState audio_device_state();

} // namespace hsc
