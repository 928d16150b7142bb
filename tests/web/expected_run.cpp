// What a browser should show and save for a run of a program: the program
// on the headless display with the given key bytes, its last screen drawn by
// the VGA picture code in each blink phase, and the files it saved.
//   web_expected apply|relinfo OUT_DIR [--save-fails] [--last-delay] [KEY_BYTE...]
// writes OUT_DIR/screen-T-C.rgba (T text, C cursor: 1 shown, 0 dark), the
// saved files into OUT_DIR. The screen is the one the program waits on for
// a key when the keys ran out, or with --last-delay the one it showed
// during its last delay (a message that goes away again).
#include "apply.h"
#include "headless.h"
#include "relinfo.h"
#include "vga_picture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

extern bool saving_fails;

namespace {

char program_name[] = "program";
int (*chosen)(int, char **) = nullptr;
int run_chosen() {
    char *argv[] = {program_name, nullptr};
    return chosen(1, argv);
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3 || (strcmp(argv[1], "apply") != 0 && strcmp(argv[1], "relinfo") != 0)) {
        fprintf(stderr,
                "usage: %s apply|relinfo OUT_DIR [--save-fails] [--last-delay] [KEY_BYTE...]\n",
                argv[0]);
        return 2;
    }
    chosen = strcmp(argv[1], "apply") == 0 ? apply_main : relinfo_main;
    std::vector<unsigned char> keys;
    bool last_delay = false;
    for (int i = 3; i < argc; ++i) {
        if (strcmp(argv[i], "--save-fails") == 0) {
            saving_fails = true;
            continue;
        }
        if (strcmp(argv[i], "--last-delay") == 0) {
            last_delay = true;
            continue;
        }
        keys.push_back(static_cast<unsigned char>(strtoul(argv[i], nullptr, 0)));
    }
    if (chdir(argv[2]) != 0) {
        perror(argv[2]);
        return 1;
    }

    headless::reset();
    headless::keys_at(0, keys);
    headless::run(run_chosen);
    con::Screen screen = headless::screen();
    if (last_delay) {
        const auto &frames = headless::frames();
        auto delayed = std::find_if(frames.rbegin(), frames.rend(), [](const headless::Frame &f) {
            return f.why == headless::Shown::kDelay;
        });
        if (delayed == frames.rend()) {
            fprintf(stderr, "the program never waited in a delay\n");
            return 1;
        }
        screen = delayed->screen;
    }

    for (int text = 0; text <= 1; ++text)
        for (int cursor = 0; cursor <= 1; ++cursor) {
            vga::Image img = vga::picture(screen, vga::BlinkPhase{text == 1, cursor == 1});
            std::string name =
                "screen-" + std::to_string(text) + "-" + std::to_string(cursor) + ".rgba";
            FILE *f = fopen(name.c_str(), "wb");
            if (!f || fwrite(img.rgba.data(), 1, img.rgba.size(), f) != img.rgba.size() ||
                fclose(f) != 0) {
                perror(name.c_str());
                return 1;
            }
        }
    return 0;
}
