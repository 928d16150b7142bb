#include "sdl_keyboard.h"

#include "sdl_keys.h"

namespace con {

bool SdlKeyboard::handle(const SDL_Event &e, long long now, KeyQueue &q) {
    // Text that does not follow its key-down at once has no key-down of its
    // own (an input method, a dead key, a remapped key): it is kept.
    const bool text_given = text_given_;
    text_given_ = false;
    switch (e.type) {
    case SDL_KEYDOWN: {
        const SDL_Keysym &k = e.key.keysym;
        if ((k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && (k.mod & KMOD_ALT)) {
            if (!e.key.repeat) return true;
            break;
        }
        if (e.key.repeat) {
            text_given_ = key_types_text(k.sym); // the PC's repeat stands in
            break;
        }
        key_down(e.key, now, q);
        break;
    }
    case SDL_KEYUP:
        if (e.key.keysym.sym == held_) {
            repeat_bytes_.clear();
            awaiting_text_ = false;
        }
        break;
    case SDL_TEXTINPUT: {
        if (text_given) break;
        std::vector<unsigned char> bytes = pc_bytes_of_text(e.text.text);
        for (unsigned char b : bytes)
            q.push(b);
        if (awaiting_text_) {
            repeat_bytes_ = bytes;
            awaiting_text_ = false;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

void SdlKeyboard::key_down(const SDL_KeyboardEvent &k, long long now, KeyQueue &q) {
    std::vector<unsigned char> bytes = pc_bytes_of_key(k.keysym.sym, k.keysym.mod);
    held_ = k.keysym.sym;
    next_repeat_ = now + kRepeatDelayMs;
    awaiting_text_ = bytes.empty();
    text_given_ = !bytes.empty() && key_types_text(k.keysym.sym);
    for (unsigned char b : bytes)
        q.push(b);
    repeat_bytes_ = std::move(bytes); // empty: filled by the text this key types
}

void SdlKeyboard::repeat(long long now, KeyQueue &q) {
    if (repeat_bytes_.empty() || now < next_repeat_) return;
    for (unsigned char b : repeat_bytes_)
        q.push(b);
    next_repeat_ = now + kRepeatIntervalMs;
}

} // namespace con
