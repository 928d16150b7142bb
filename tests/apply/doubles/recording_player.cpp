// The music player's calls, logged with the virtual time at which they came:
// "fade", "stop", "poll", "start N" (N the song's place in the song table, ?
// for an image that is not in it).
#include "headless.h"
#include "hsc.h"
#include "songs.h"

#include <string>

namespace {

std::string song_of(const unsigned char *module) {
    for (std::size_t i = 0; i < sizeof kSongs / sizeof kSongs[0]; ++i)
        if (kSongs[i].module == module) return std::to_string(i);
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
