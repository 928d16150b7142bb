// The module's one entry: everything else in it stays hidden.
#include "sdl_backend.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) con::Backend *
qtx_open_window(const con::WindowHost *host) {
    static_assert(std::is_same_v<decltype(&qtx_open_window), con::OpenWindow>);
    return host ? con::sdl_window_or_null(*host) : nullptr;
}
