// The window display's cost: a full redraw, and the CPU and resident memory
// of apply in its window at the main menu beside apply in a form, where the
// cursor blinks, and in a form with the window's picture on an OpenGL
// texture (Mesa's software OpenGL under Xvfb, what a machine without a GPU
// driver gets), run side by side, each on an X display of its own, round
// after round. The music plays through SDL's silent driver at real-time
// pace in all.
//
//   window_bench [APPLY] [--rounds N]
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
    s.set_mode(con::kTextMode50);
    for (size_t i = 0; i < sizeof s.cells / 2; ++i) {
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

// What the program is doing while it is measured.
struct Scene {
    const char *name;
    const char *keys; // typed once its window shows
    const char *env;  // besides the silent sound driver
};

const Scene kScenes[] = {
    {"at the main menu", "Return", nullptr},
    {"in a form (cursor blinking)", "Return Return Return", nullptr},
    {"in a form, on OpenGL", "Return Return Return", "SDL_FRAMEBUFFER_ACCELERATION=opengl"},
};
constexpr int kSceneCount = sizeof kScenes / sizeof kScenes[0];

// From the keys to the measured stretch: the opening picture's song, the
// menu's or the form's first picture.
constexpr int kSettleMs = 4000;
constexpr int kMeasureSeconds = 5;
// A desktop on which the window opens at twice the VGA's size (1440 x 1080),
// so that the picture is scaled as it is on most screens.
constexpr char kDesktop[] = "2560x1600x24";

struct Figures {
    std::vector<double> rss_mb, cpu_percent, server_cpu_percent;
};

} // namespace

int main(int argc, char **argv) {
    redraw_cost();
    auto [programs, rounds] = bench::command_line(argc, argv, 5);
    if (programs.size() != 1) return 0;

    std::unique_ptr<xsession::XDisplay> displays[kSceneCount];
    for (auto &d : displays) {
        d = std::make_unique<xsession::XDisplay>(kDesktop);
        if (!d->ok()) {
            printf("window: no X display to measure on\n");
            return 0;
        }
    }
    printf("apply's window, scenes side by side, each on an Xvfb of its own (%s), %d rounds, "
           "%d s each; %s\n",
           kDesktop, rounds, kMeasureSeconds, bench::machine_load().c_str());
    Figures figures[kSceneCount];
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        xsession::Program p[kSceneCount];
        // Alternate which starts first.
        for (int k = 0; k < kSceneCount; ++k) {
            int s = round % 2 ? kSceneCount - 1 - k : k;
            p[s].env = {"SDL_AUDIODRIVER=dummy"};
            if (kScenes[s].env) p[s].env.push_back(kScenes[s].env);
            if (!p[s].start({programs[0]}, displays[s]->name()) ||
                !xsession::wait_for_window(displays[s]->name(), p[s].pid, xsession::kLimitMs)) {
                printf("%s: the window did not open\n", kScenes[s].name);
                return 1;
            }
        }
        for (int s = 0; s < kSceneCount; ++s)
            xsession::type_keys(displays[s]->name(), kScenes[s].keys);
        usleep(kSettleMs * 1000);
        long long cpu0[kSceneCount], server0[kSceneCount];
        for (int s = 0; s < kSceneCount; ++s) {
            cpu0[s] = bench::on_cpu_ns(p[s].pid);
            server0[s] = bench::on_cpu_ns(displays[s]->pid());
        }
        auto t0 = std::chrono::steady_clock::now();
        sleep(kMeasureSeconds);
        double wall_ns =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        double cpu[kSceneCount];
        for (int s = 0; s < kSceneCount; ++s) {
            long long cpu1 = bench::on_cpu_ns(p[s].pid);
            long long server1 = bench::on_cpu_ns(displays[s]->pid());
            long rss = bench::resident_kib(p[s].pid);
            if (cpu0[s] < 0 || cpu1 < 0 || rss < 0) {
                printf("%s: the program ended early\n", kScenes[s].name);
                return 1;
            }
            cpu[s] = static_cast<double>(cpu1 - cpu0[s]) / wall_ns * 100;
            figures[s].cpu_percent.push_back(cpu[s]);
            figures[s].server_cpu_percent.push_back(static_cast<double>(server1 - server0[s]) /
                                                    wall_ns * 100);
            figures[s].rss_mb.push_back(static_cast<double>(rss) / 1024);
        }
        if (cpu[0] > 0) ratios.push_back(cpu[1] / cpu[0]);
    }
    printf("  min / median / max\n");
    for (int s = 0; s < kSceneCount; ++s)
        printf("    %-30s resident %s MB, CPU %s %% of a core, X server %s %%\n", kScenes[s].name,
               show(bench::spread_of(figures[s].rss_mb), 1).c_str(),
               show(bench::spread_of(figures[s].cpu_percent), 2).c_str(),
               show(bench::spread_of(figures[s].server_cpu_percent), 2).c_str());
    if (!ratios.empty())
        printf("    in a form / at the menu, CPU round by round: %s x\n",
               show(bench::spread_of(ratios), 2).c_str());
    printf("  after the runs: %s\n", bench::machine_load().c_str());
    return 0;
}
