// The PC text display in an SDL window.
#pragma once
#include "window_module.h"

namespace con {

// The one window display of the process, once a graphical display answers;
// nullptr otherwise. `host` must outlive it.
Backend *sdl_window_or_null(const WindowHost &host);

} // namespace con
