/*
 * Installs Xlib's fatal I/O error handler, which gets only the display, so the name and callback
 * wait in globals.
 */
#include "x_display_loss.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace con {
namespace {

const char *g_name = "";
void (*g_lost)() = nullptr;

int display_lost(Display *d) {
    // Comes before exit() so that the exit handlers run with the loss already noted.
    if (g_lost) g_lost();
    fprintf(stderr, "%s: the connection to the display %s was lost\n", g_name,
            d ? DisplayString(d) : "");
    exit(1);
}

} // namespace

void end_on_x_display_loss(const char *program_name, void (*lost)()) {
    g_name = program_name;
    g_lost = lost;
    XSetIOErrorHandler(display_lost);
}

} // namespace con
