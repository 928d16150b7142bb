/*
 * Passes main's arguments to the viewer and returns its exit status.
 */
#include "relinfo.h"

int main(int argc, char **argv) {
    return relinfo_main(argc, argv);
}
