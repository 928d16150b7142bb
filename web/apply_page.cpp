// apply in its page. Once the program has waited, its main returns into the
// browser's event loop, where the loader no longer ends the run: exit tells
// the page (and runs the console's clean-up) either way.
#include "apply.h"
#include "songs.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

int main(int argc, char **argv) {
    exit(apply_main(argc, argv));
}

// The song table for the page's music control: it names the song that plays
// and can start with the one the address asks for.
extern "C" {
EMSCRIPTEN_KEEPALIVE int qtx_song_count() {
    return static_cast<int>(sizeof kSongs / sizeof kSongs[0]);
}
EMSCRIPTEN_KEEPALIVE const char *qtx_song_name(int n) {
    return kSongs[n].name;
}
EMSCRIPTEN_KEEPALIVE const unsigned char *qtx_song_module(int n) {
    return kSongs[n].module;
}
EMSCRIPTEN_KEEPALIVE int qtx_song_size(int n) {
    return static_cast<int>(kSongs[n].size);
}
}
