/*
 * Passes the arguments to apply_main and exits with its result.
 */
#include "apply.h"

int main(int argc, char **argv) {
    return apply_main(argc, argv);
}
