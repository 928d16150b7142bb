// The music player's calls, logged with the virtual time at which they came:
// "fade", "stop", "poll", "start N" (N the song number, ? for an unknown image).
#include "headless.h"
#include "hsc.h"
#include "songs.h"

#include <string>

namespace {

std::string song_of(const unsigned char *module) {
    const unsigned char *const songs[10] = {trakkk,  trance, adthelib, wvbombe,  techno,
                                            example, reverb, live2,    illusion, rainbow};
    for (int i = 0; i < 10; ++i)
        if (songs[i] == module) return std::to_string(i);
    return "?";
}

} // namespace

extern "C" {

void PlayMode(unsigned char polling, unsigned char chain, const unsigned char *module) {
    headless::record("start " + song_of(module) + " polling=" + std::to_string(polling) +
                     " chain=" + std::to_string(chain));
}
void PollFMM(void) {
    headless::record("poll");
}
void StopFMM(void) {
    headless::record("stop");
}
void FadeFMM(void) {
    headless::record("fade");
}
}
