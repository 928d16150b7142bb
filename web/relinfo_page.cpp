// relinfo in its page. Once the program has waited, its main returns into the
// browser's event loop, where the loader no longer ends the run: exit tells
// the page (and runs the console's clean-up) either way.
#include "relinfo.h"

#include <cstdlib>

int main(int argc, char **argv) {
    exit(relinfo_main(argc, argv));
}
