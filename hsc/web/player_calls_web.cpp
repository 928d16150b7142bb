// The four player calls in a web page: each goes, stamped with the page's
// clock, to the audio thread that plays the song (see web/pages/player-worklet.js),
// so the program never waits for the sound and the sound never for it.
#include "hsc.h"

#include "module_layout.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>

namespace {

EM_JS(void, send_player_command,
      (const char *kind, const unsigned char *bytes, int size, int polling), {
          Module.qtxPlayer(UTF8ToString(kind), size > 0 ? HEAPU8.slice(bytes, bytes + size) : null,
                           polling);
      });

} // namespace

extern "C" {

void PlayMode(unsigned char polling, unsigned char, const unsigned char *module) {
    if (!module) {
        send_player_command("stop", nullptr, 0, 0);
        return;
    }
    // A module without patterns still has its order list read, to learn that.
    std::size_t size = std::max(hsc::module_size(module), hsc::kPatternOffset);
    send_player_command("play", module, static_cast<int>(size), polling);
}

void PollFMM(void) {
    send_player_command("poll", nullptr, 0, 0);
}
void StopFMM(void) {
    send_player_command("stop", nullptr, 0, 0);
}
void FadeFMM(void) {
    send_player_command("fade", nullptr, 0, 0);
}

} // extern "C"
