// The window display's cost: a full redraw, and the CPU a program uses while
// it sits in a window with nothing changing and nothing blinking.
#include "x_session.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double cpu_seconds_of(pid_t pid) {
    std::string path = "/proc/" + std::to_string(pid) + "/stat";
    FILE *f = fopen(path.c_str(), "r");
    if (!f) return -1;
    char buf[1024] = {};
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = 0;
    const char *p = strrchr(buf, ')');
    if (!p) return -1;
    unsigned long utime = 0, stime = 0;
    // Fields after the name: state is the 3rd; utime and stime are the 14th and 15th.
    if (sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
        return -1;
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

} // namespace

int main(int argc, char **argv) {
    // A full 80 x 50 screen of every glyph in every colour, drawn again and again.
    con::Screen s;
    s.mode = 64;
    s.rows = 50;
    for (int i = 0; i < con::kCols * 50; ++i) {
        s.cells[i * 2] = static_cast<uint8_t>(i);
        s.cells[i * 2 + 1] = static_cast<uint8_t>(i * 7);
    }
    const int frames = 200;
    auto t0 = std::chrono::steady_clock::now();
    unsigned sum = 0;
    vga::Image img;
    for (int f = 0; f < frames; ++f) {
        s.cells[0] = static_cast<uint8_t>(f);
        vga::draw_picture(s, {f % 2 == 0, true}, img);
        sum += img.rgba[static_cast<size_t>(f) * vga::kBytesPerPixel];
    }
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
        frames;
    printf("full redraw of an 80 x 50 screen into the 720 x 400 picture: %.3f ms a frame "
           "(%.1f%% of a 70 Hz refresh)  [%u]\n",
           ms, ms / (1000.0 / 70) * 100, sum & 1);

    if (argc < 2) return 0;
    xsession::XDisplay x;
    if (!x.ok()) {
        printf("idle CPU: no X display to measure on\n");
        return 0;
    }
    xsession::Program prog;
    if (!prog.start({argv[1]}, x.name())) return 1;
    sleep(2); // start-up and first frame
    double before = cpu_seconds_of(prog.pid);
    const int seconds = 5;
    sleep(seconds);
    double after = cpu_seconds_of(prog.pid);
    printf("idle CPU of %s in a window over %d s: %.2f%% of one core (goal: under 1%%)\n", argv[1],
           seconds, (after - before) / seconds * 100);
    return 0;
}
