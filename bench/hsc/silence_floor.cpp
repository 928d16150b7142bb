// The floor under a program playing music: it opens the same sound device
// as the player, at the same rate and buffer, and fills it with silence at
// the same pace, then waits for nothing. Run beside apply by
// program_cpu.sh, it shows what the device alone costs.
#include "audio_device.h"
#include "program_module.h"
#include "real_time_pace.h"
#include "sound_module.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

struct Silence {
    int rate = hsc::kProgramRate;
    hsc::RealTimePace pace;
};

void fill(void *user, std::int16_t *mono, std::size_t frames) {
    auto &s = *static_cast<Silence *>(user);
    std::fill(mono, mono + frames, 0);
    s.pace.after(frames, s.rate);
}

void opened(void *user, int rate) {
    static_cast<Silence *>(user)->rate = rate;
}

void unavailable(void *) {
    std::fprintf(stderr, "hsc_silence_floor: no sound device\n");
}

} // namespace

int main() {
    const program_module::Loaded loaded = program_module::load(hsc::kSoundModuleFile);
    auto start = loaded.module
                     ? program_module::entry<hsc::StartSound>(loaded.module, hsc::kStartSoundEntry)
                     : nullptr;
    if (!start) {
        std::fprintf(stderr, "hsc_silence_floor: %s\n", loaded.why.c_str());
        return 1;
    }
    static Silence silence;
    static const hsc::SoundRequest request{
        hsc::kProgramRate, hsc::kDeviceBufferFrames, &silence, fill, opened, unavailable};
    start(&request);
    for (;;)
        pause();
}
