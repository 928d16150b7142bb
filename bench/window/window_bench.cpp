// The window display's cost: a full redraw, and the resident memory and CPU of
// the programs in a window with SDL's software renderer beside the OpenGL one
// (Mesa's software OpenGL under Xvfb, what a machine without a GPU driver
// gets), run side by side, each on an X display of its own, round after round.
//
//   window_bench [RELINFO APPLY] [--rounds N]
#include "process_cpu.h"
#include "x_session.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void redraw_cost() {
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
}

struct Renderer {
    const char *name;
    std::vector<std::string> env;
};

const Renderer kRenderers[] = {
    {"software renderer (the default)", {}},
    {"OpenGL renderer", {"SDL_RENDER_DRIVER=opengl"}},
};

// What a program is doing while it is measured.
struct Scene {
    const char *name;
    int program;      // 0 relinfo, 1 apply
    const char *keys; // typed once it shows its first picture
    int settle_ms;    // from start to the measured stretch
};

const Scene kScenes[] = {
    {"relinfo, nothing changing", 0, nullptr, 2000},
    // The blinking cursor redraws the window at every phase; the music plays
    // through SDL's silent driver at real-time pace, the same for both.
    {"apply, in a form (cursor blinking, music)", 1, "Return Return Return", 5000},
};

constexpr int kMeasureSeconds = 5;
// A desktop on which the window opens at twice the VGA's size (1440 x 1080),
// so that the renderer scales as it does on most screens.
constexpr char kDesktop[] = "2560x1600x24";

struct Figures {
    std::vector<double> rss_mb, cpu_percent, server_cpu_percent;
};

} // namespace

int main(int argc, char **argv) {
    redraw_cost();
    auto [programs, rounds] = bench::command_line(argc, argv, 5);
    if (programs.size() != 2) return 0;

    std::unique_ptr<xsession::XDisplay> displays[2];
    for (auto &d : displays) {
        d = std::make_unique<xsession::XDisplay>(kDesktop);
        if (!d->ok()) {
            printf("renderers: no X display to measure on\n");
            return 0;
        }
    }
    printf("renderers side by side, each on an Xvfb of its own (%s), %d rounds, %d s each; %s\n",
           kDesktop, rounds, kMeasureSeconds, bench::machine_load().c_str());
    for (const Scene &scene : kScenes) {
        Figures figures[2];
        for (int round = 0; round < rounds; ++round) {
            xsession::Program p[2];
            // Alternate which starts first.
            for (int k = 0; k < 2; ++k) {
                int r = round % 2 ? 1 - k : k;
                p[r].env = kRenderers[r].env;
                p[r].env.push_back("SDL_AUDIODRIVER=dummy");
                if (!p[r].start({programs[static_cast<size_t>(scene.program)]},
                                displays[r]->name()))
                    return 1;
            }
            if (scene.keys) {
                usleep(3000 * 1000);
                for (int r = 0; r < 2; ++r)
                    xsession::type_keys(displays[r]->name(), scene.keys);
                usleep(static_cast<useconds_t>(scene.settle_ms - 3000) * 1000);
            } else {
                usleep(static_cast<useconds_t>(scene.settle_ms) * 1000);
            }
            long long cpu0[2], server0[2];
            for (int r = 0; r < 2; ++r) {
                cpu0[r] = bench::on_cpu_ns(p[r].pid);
                server0[r] = bench::on_cpu_ns(displays[r]->pid());
            }
            auto t0 = std::chrono::steady_clock::now();
            sleep(kMeasureSeconds);
            double wall_ns =
                std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0)
                    .count();
            for (int r = 0; r < 2; ++r) {
                long long cpu1 = bench::on_cpu_ns(p[r].pid);
                long long server1 = bench::on_cpu_ns(displays[r]->pid());
                long rss = bench::resident_kib(p[r].pid);
                if (cpu0[r] < 0 || cpu1 < 0 || rss < 0) {
                    printf("%s: the program ended early\n", scene.name);
                    return 1;
                }
                figures[r].cpu_percent.push_back(static_cast<double>(cpu1 - cpu0[r]) / wall_ns *
                                                 100);
                figures[r].server_cpu_percent.push_back(static_cast<double>(server1 - server0[r]) /
                                                        wall_ns * 100);
                figures[r].rss_mb.push_back(static_cast<double>(rss) / 1024);
            }
        }
        printf("  %s (min / median / max)\n", scene.name);
        for (int r = 0; r < 2; ++r)
            printf("    %-32s resident %s MB, CPU %s %% of a core, X server %s %%\n",
                   kRenderers[r].name, show(bench::spread_of(figures[r].rss_mb), 1).c_str(),
                   show(bench::spread_of(figures[r].cpu_percent), 2).c_str(),
                   show(bench::spread_of(figures[r].server_cpu_percent), 2).c_str());
        double sw = bench::spread_of(figures[0].cpu_percent).median;
        double gl = bench::spread_of(figures[1].cpu_percent).median;
        if (gl > 0)
            printf("    software / OpenGL, median CPU: %.2fx\n", sw / gl);
        else if (sw > 0)
            printf("    software / OpenGL, median CPU: OpenGL used none\n");
        else
            printf("    software / OpenGL, median CPU: no CPU used by either\n");
    }
    printf("  after the runs: %s\n", bench::machine_load().c_str());
    return 0;
}
