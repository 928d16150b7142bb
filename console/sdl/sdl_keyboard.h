// The window's keyboard: SDL's key and text events as PC key bytes, with the
// PC's own typematic repeat in place of the system's.
#pragma once
#include "backend.h"

#include <SDL.h>

#include <vector>

namespace con {

class SdlKeyboard {
  public:
    // The keyboard's typematic defaults: 500 ms delay, 10.9 characters a second.
    static constexpr long long kRepeatDelayMs = 500;
    static constexpr long long kRepeatIntervalMs = 92;

    // Takes every event the window gets, in order, and queues the bytes of
    // key and text events. True for Alt+Enter, which is the window's own.
    bool handle(const SDL_Event &e, long long now, KeyQueue &q);
    // When the held key next repeats; -1 when none repeats.
    long long next_repeat() const { return repeat_bytes_.empty() ? -1 : next_repeat_; }
    // Queues the held key's bytes again once its time has come.
    void repeat(long long now, KeyQueue &q);

  private:
    void key_down(const SDL_KeyboardEvent &k, long long now, KeyQueue &q);

    SDL_Keycode held_ = 0;
    std::vector<unsigned char> repeat_bytes_;
    long long next_repeat_ = -1;
    // SDL sends a key's text as the event right after its key-down: set while
    // that text, if it comes, is already given by the key-down's bytes.
    bool text_given_ = false;
    bool awaiting_text_ = false; // the held key's bytes come as its text
};

} // namespace con
