// Programs linked without a window display.
#include "window.h"

namespace con {
Backend *window_backend_or_null() {
    return nullptr;
}
} // namespace con
