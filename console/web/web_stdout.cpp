// Where the program's standard output and error go in a web page: output to
// the canvas when the display is standard output, everything else to the
// browser's console. The C library writes both through this one call.
#include "backend.h"

#include <emscripten/emscripten.h>
#include <wasi/api.h>

namespace {

EM_JS(void, to_browser_console, (int fd, const char *text, int len), {
    const line = UTF8ToString(text, len);
    if (fd == 2)
        console.error(line);
    else
        console.log(line);
});

} // namespace

// The C library's own definition would hand the bytes to the page's loader.
extern "C" __wasi_errno_t __wasi_fd_write(__wasi_fd_t fd, const __wasi_ciovec_t *iovs, size_t count,
                                          __wasi_size_t *written) {
    __wasi_size_t total = 0;
    for (size_t i = 0; i < count; ++i) {
        const char *text = reinterpret_cast<const char *>(iovs[i].buf);
        const size_t len = iovs[i].buf_len;
        total += len;
        if (len == 0 || (fd == 1 && con::stdout_to_console(text, len))) continue;
        // A console line each: its newline would show as an empty one.
        to_browser_console(static_cast<int>(fd), text,
                           static_cast<int>(len - (text[len - 1] == '\n')));
    }
    *written = total;
    return 0;
}
