// A window display, when the program is linked with one and a graphical
// display is reachable; nullptr otherwise.
#pragma once
#include "backend.h"

namespace con {
Backend *window_backend_or_null();
}
