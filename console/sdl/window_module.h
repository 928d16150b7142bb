// The window display as a module of its own: a program loads it, and the
// window library with it, only when it has no terminal to draw in.
#pragma once
#include "backend.h"

namespace con {

// What the window needs from the program that loads it.
struct WindowHost {
    const char *name;         // starts the window's messages
    const char *title;        // the window's title
    const char *window_class; // ties the window to the program's desktop entry
    // The user asked to close the window (its close button, the window
    // manager); the window stays open until the program ends.
    void (*close_asked)();
};

// The window display, once a graphical display answers; nullptr otherwise.
using OpenWindow = Backend *(*)(const WindowHost *host);

inline constexpr char kWindowModuleFile[] = "qtx-window.so";
inline constexpr char kOpenWindowEntry[] = "qtx_open_window";

} // namespace con
