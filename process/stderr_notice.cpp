/*
 * Writes lines to descriptor 2 at once, or queues them between hold() and release(), with one
 * mutex over flag, queue and writing so that lines from different threads neither mix nor overtake
 * those queued.
 */
#include "stderr_notice.h"

#include <cerrno>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace stderr_notice {

namespace {

std::mutex g_lock;
bool g_held = false;
std::vector<std::string> g_waiting;

void write_line(std::string line) {
    line += '\n';
    const char *p = line.data();
    size_t left = line.size();
    while (left > 0) {
        ssize_t n = write(2, p, left);
        if (n < 0 && errno == EINTR) continue;
        // An error or a zero count gives up the rest of the line, so a closed descriptor cannot
        // loop here.
        if (n <= 0) return;
        p += n;
        left -= static_cast<size_t>(n);
    }
}

} // namespace

void say(const std::string &line) {
    std::lock_guard<std::mutex> l(g_lock);
    if (g_held)
        g_waiting.push_back(line);
    else
        write_line(line);
}

void hold() {
    std::lock_guard<std::mutex> l(g_lock);
    g_held = true;
}

void release() {
    std::lock_guard<std::mutex> l(g_lock);
    g_held = false;
    for (const std::string &line : g_waiting)
        write_line(line);
    g_waiting.clear();
}

} // namespace stderr_notice
