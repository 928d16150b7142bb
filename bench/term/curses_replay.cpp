// ncurses showing given screens: the first at once, then one for each cursor
// key, as a viewer on ncurses would scroll.
//   curses_replay SCREENS   (80 x 25 cells each, character and attribute)
#include "curses_screen.h"

#include <ncursesw/curses.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char **argv) {
    if (argc < 2) return 2;
    setlocale(LC_ALL, "C.UTF-8");
    std::ifstream in(argv[1], std::ios::binary);
    std::string cells((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t screen_bytes = con::row_bytes(con::kCols) * 25;
    std::vector<con::Screen> screens(cells.size() / screen_bytes);
    for (size_t i = 0; i < screens.size(); ++i)
        memcpy(screens[i].cells, cells.data() + i * screen_bytes, screen_bytes);
    if (screens.empty()) return 1;
    CursesScreen c(nullptr, 25, term::ColourDepth::kTrueColour, stdout, stdin);
    for (size_t i = 0; i < screens.size(); ++i) {
        if (i > 0) {
            int k = c.key();
            if (k != KEY_UP && k != KEY_DOWN) return 0;
        }
        c.draw(screens[i]);
    }
    pause();
    return 0;
}
