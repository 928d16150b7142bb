// relinfo in its page. Once the program has waited, its main returns into the
// browser's event loop, where the loader no longer ends the run: exit tells
// the page (and runs the console's clean-up) either way.
#include "cp437.h"
#include "relinfo.h"
#include "relinfo_screens.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <string>

int main(int argc, char **argv) {
    exit(relinfo_main(argc, argv));
}

// The whole release text, every row of it and not only the 16 on the
// screen, for the page to copy or download: UTF-8, a line a row.
extern "C" EMSCRIPTEN_KEEPALIVE const char *qtx_release_text() {
    static std::string text;
    if (!text.empty()) return text.c_str();
    const int cols = 80, rows = static_cast<int>(sizeof BODY / (cols * 2));
    for (int y = 0; y < rows; ++y) {
        std::string line;
        for (int x = 0; x < cols; ++x)
            cp437::append_utf8(line, BODY[(y * cols + x) * 2]);
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + '\n';
    }
    return text.c_str();
}
