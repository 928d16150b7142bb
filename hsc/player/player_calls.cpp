/*
 * Passes C calls on to the one program player; PlayMode alone also starts the audio device, even
 * when a null module means stop.
 */
#include "hsc.h"

#include "audio_device.h"

extern "C" {

void PlayMode(unsigned char polling, unsigned char, const unsigned char *module) {
    hsc::start_audio_device();
    if (module)
        hsc::program_player().play(module, polling != 0);
    else
        hsc::program_player().stop();
}

void PollFMM(void) {
    hsc::program_player().poll();
}

void StopFMM(void) {
    hsc::program_player().stop();
}

void FadeFMM(void) {
    hsc::program_player().fade();
}

} // extern "C"
