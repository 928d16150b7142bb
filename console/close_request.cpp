#include "close_request.h"

#include <cstdlib>

namespace con {

namespace {
OnClose g_on_close = OnClose::kEnd;
bool g_asked = false;

// The console's exit handler gives the display back; what was saved stays.
[[noreturn]] void end_program() {
    exit(0);
}
} // namespace

void on_close(OnClose what) {
    g_on_close = what;
}

bool close_asked() {
    return g_asked;
}

void user_closed_display() {
    if (g_on_close == OnClose::kEnd || (g_on_close == OnClose::kAskFirst && g_asked)) end_program();
    g_asked = true;
}

namespace close_request {

bool ends_the_wait() {
    if (!g_asked) return false;
    if (g_on_close == OnClose::kEnd) end_program();
    return g_on_close == OnClose::kEndTyping;
}

void reset() {
    g_on_close = OnClose::kEnd;
    g_asked = false;
}

} // namespace close_request

} // namespace con
