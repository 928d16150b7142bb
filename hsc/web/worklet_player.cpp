// The player as the page's audio thread runs it: the renderer the desktop's
// sound device pulls from, with its emulator at the chip's rate, taken to the
// audio context's rate by its own resampler. The page's worklet calls these;
// one player a module instance.
#include "module_layout.h"
#include "song_renderer.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

struct WorkletPlayer {
    explicit WorkletPlayer(int out_rate) : renderer(out_rate) {}
    hsc::SongRenderer renderer;
    std::vector<std::uint8_t> module;
    std::vector<std::int16_t> frames;
    std::vector<float> output;
};

std::unique_ptr<WorkletPlayer> player;

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void qtx_player_start(int out_rate) {
    player = std::make_unique<WorkletPlayer>(out_rate);
}

// Room for a module's bytes, filled by the caller before qtx_player_play.
EMSCRIPTEN_KEEPALIVE std::uint8_t *qtx_player_module(int size) {
    // Never shorter than the order list, so that the layout can be read.
    const std::size_t n = static_cast<std::size_t>(size);
    player->module.assign(n < hsc::kPatternOffset ? hsc::kPatternOffset : n, hsc::kEndMarker);
    return player->module.data();
}

EMSCRIPTEN_KEEPALIVE int qtx_player_play(int polling) {
    return player->renderer.play(player->module.data(), polling != 0) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void qtx_player_poll() {
    player->renderer.poll();
}
EMSCRIPTEN_KEEPALIVE void qtx_player_stop() {
    player->renderer.stop();
}
EMSCRIPTEN_KEEPALIVE void qtx_player_fade() {
    player->renderer.fade();
}

// `count` samples at the output rate, in -1..1.
EMSCRIPTEN_KEEPALIVE const float *qtx_player_render(int count) {
    const std::size_t n = static_cast<std::size_t>(count);
    player->frames.resize(n);
    player->output.resize(n);
    player->renderer.render(player->frames.data(), n);
    for (std::size_t i = 0; i < n; ++i)
        player->output[i] = static_cast<float>(player->frames[i]) / 32768.0f;
    return player->output.data();
}

// Plays `count` frames unheard: the song catching up with the program after
// the audio was held.
EMSCRIPTEN_KEEPALIVE void qtx_player_skip(int count) {
    player->frames.resize(static_cast<std::size_t>(count));
    player->renderer.render(player->frames.data(), player->frames.size());
}

// playing, ticks, worked ticks, fading, fade step, order, row
EMSCRIPTEN_KEEPALIVE const double *qtx_player_state() {
    static double fields[7];
    hsc::PlayerState s = player->renderer.state();
    fields[0] = s.playing;
    fields[1] = static_cast<double>(s.ticks);
    fields[2] = static_cast<double>(s.worked);
    fields[3] = s.fading;
    fields[4] = s.fade_step;
    fields[5] = s.order;
    fields[6] = s.row;
    return fields;
}

} // extern "C"
