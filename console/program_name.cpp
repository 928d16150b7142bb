#include "program_name.h"

#include <cstring>

namespace con {

namespace {
// What a program that never named itself (a test, a demo) goes by.
const char *g_name = "console";
const char *g_title = "console";
const char *g_window_class = "console";
} // namespace

void name_program(const char *argv0, const char *title, const char *window_class) {
    if (argv0 && *argv0) {
        const char *slash = std::strrchr(argv0, '/');
        g_name = slash && slash[1] ? slash + 1 : argv0;
    }
    if (title) g_title = title;
    if (window_class) g_window_class = window_class;
}

const char *program_name() {
    return g_name;
}
const char *program_title() {
    return g_title;
}
const char *program_window_class() {
    return g_window_class;
}

} // namespace con
