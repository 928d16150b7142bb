// relinfo scrolling its text in a pseudo-terminal, a row a key down to the
// end and back: on-CPU time a frame beside a program that only writes the
// same bytes for each key, and beside ncurses showing the same screens.
//
//   scroll_bench RELINFO REPLAY_BYTES CURSES_REPLAY [--rounds N]
#include "headless.h"
#include "process_cpu.h"
#include "pty_vterm.h"
#include "relinfo.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kAllowedRatio = 2.0;
constexpr int kWindowRows = 145; // the rows a key at a time takes to reach the end

// What a terminal sends for Down or Up: ncurses asks for the cursor keys'
// application mode, relinfo leaves them as they are.
std::string key_of(int i, bool curses) {
    return std::string(curses ? "\x1bO" : "\x1b[") + (i <= kWindowRows ? "B" : "A");
}
int keys() {
    return 2 * kWindowRows;
}

// The screens relinfo shows, one for the start and one after each key.
std::vector<con::Screen> expected_screens() {
    headless::reset();
    for (int i = 1; i <= keys(); ++i)
        headless::keys_at(i * 100LL, headless::ext(i <= kWindowRows ? pckeys::kDown : pckeys::kUp));
    headless::run(relinfo_main);
    std::vector<con::Screen> screens;
    for (const headless::Frame &f : headless::frames()) {
        if (f.why != headless::Shown::kKeyWait) continue;
        if (!screens.empty() &&
            memcmp(screens.back().cells, f.screen.cells, sizeof f.screen.cells) == 0)
            continue; // the wait between the two bytes of one key
        screens.push_back(f.screen);
    }
    headless::reset(); // standard output is ours again
    return screens;
}

bool shows(const pty_vterm::Terminal &t, const con::Screen &s) {
    for (int y = 1; y <= 25; ++y)
        if (t.row_text(y) != headless::row_text(s, y)) return false;
    return true;
}

pty_vterm::Options options_for(bool curses) {
    pty_vterm::Options o = pty_vterm::program_options();
    if (curses) o.env.insert(o.env.end(), {"TERM=xterm-direct", "TERMINFO=" BENCH_TERMINFO});
    return o;
}

// Bytes written by the end of each screen, read from a run that waits for each
// screen to show in full.
bool record(const std::vector<std::string> &argv, bool curses,
            const std::vector<con::Screen> &screens, std::vector<size_t> &ends,
            std::string &output) {
    pty_vterm::Terminal t(25, 80);
    if (!t.spawn(argv, options_for(curses))) return false;
    for (size_t i = 0; i < screens.size(); ++i) {
        if (i > 0) t.send(key_of(static_cast<int>(i), curses));
        if (!t.wait_until([&] { return shows(t, screens[i]); }, 10000)) {
            fprintf(stderr, "%s: screen %zu never showed:\n%s", argv[0].c_str(), i,
                    t.screen_text().c_str());
            return false;
        }
        t.wait_quiet(20, 2000); // the rest of the frame's bytes
        ends.push_back(t.bytes_written());
    }
    output = t.output();
    return true;
}

// On-CPU microseconds a frame: the keys one after another, each sent once the
// previous frame has been written in full.
double cpu_us_per_frame(const std::vector<std::string> &argv, bool curses, bool answer_queries,
                        const std::vector<size_t> &ends) {
    pty_vterm::Terminal t(25, 80);
    pty_vterm::Options o = options_for(curses);
    o.answer_queries = answer_queries;
    if (!t.spawn(argv, o)) return -1;
    auto written = [&](size_t i) {
        return t.wait_until([&] { return t.bytes_written() >= ends[i]; }, 10000);
    };
    if (!written(0)) return -1;
    long long cpu0 = bench::on_cpu_ns(t.pid());
    for (size_t i = 1; i < ends.size(); ++i) {
        t.send(key_of(static_cast<int>(i), curses));
        if (!written(i)) return -1;
    }
    long long cpu1 = bench::on_cpu_ns(t.pid());
    t.kill(SIGKILL);
    t.wait_exit(2000);
    if (cpu0 < 0 || cpu1 < 0) return -1;
    return static_cast<double>(cpu1 - cpu0) / 1e3 / static_cast<double>(ends.size() - 1);
}

bool write_frames(const std::string &path, const std::string &output,
                  const std::vector<size_t> &ends) {
    std::ofstream f(path, std::ios::binary);
    size_t from = 0;
    for (size_t end : ends) {
        uint32_t len = static_cast<uint32_t>(end - from);
        f.write(reinterpret_cast<const char *>(&len), sizeof len);
        f.write(output.data() + from, static_cast<std::streamsize>(len));
        from = end;
    }
    return static_cast<bool>(f);
}

bool write_screens(const std::string &path, const std::vector<con::Screen> &screens) {
    std::ofstream f(path, std::ios::binary);
    for (const con::Screen &s : screens)
        f.write(reinterpret_cast<const char *>(s.cells),
                static_cast<std::streamsize>(con::row_bytes(con::kCols) * 25));
    return static_cast<bool>(f);
}

} // namespace

int main(int argc, char **argv) {
    auto [programs, rounds] = bench::command_line(argc, argv, 7);
    if (programs.size() != 3 || rounds < 1) {
        fprintf(stderr, "usage: scroll_bench RELINFO REPLAY_BYTES CURSES_REPLAY [--rounds N]\n");
        return 2;
    }
    const std::string relinfo = programs[0], replay = programs[1], curses = programs[2];
    std::vector<con::Screen> screens = expected_screens();
    if (screens.size() != static_cast<size_t>(keys()) + 1) {
        fprintf(stderr, "relinfo showed %zu screens for %d keys\n", screens.size(), keys());
        return 1;
    }
    char dir[] = "/tmp/scroll_bench.XXXXXX";
    if (!mkdtemp(dir)) return 1;
    const std::string frames_file = std::string(dir) + "/frames",
                      screens_file = std::string(dir) + "/screens";
    std::vector<size_t> ours_ends, curses_ends;
    std::string ours_output, curses_output;
    bool ok = record({relinfo}, false, screens, ours_ends, ours_output) &&
              write_frames(frames_file, ours_output, ours_ends) &&
              write_screens(screens_file, screens) &&
              record({curses, screens_file}, true, screens, curses_ends, curses_output);

    struct Subject {
        const char *name;
        std::vector<std::string> argv;
        bool curses, answer_queries;
        const std::vector<size_t> *ends;
        std::vector<double> us;
    } subjects[] = {
        {"relinfo", {relinfo}, false, true, &ours_ends, {}},
        {"byte writer", {replay, frames_file}, false, false, &ours_ends, {}},
        {"ncurses", {curses, screens_file}, true, true, &curses_ends, {}},
    };
    if (ok)
        printf("relinfo scrolling a row a key in an 80 x 25 pty, %d frames, %d rounds, "
               "interleaved; %s\n",
               keys(), rounds, bench::machine_load().c_str());
    for (int round = 0; ok && round < rounds; ++round)
        for (size_t k = 0; ok && k < 3; ++k) {
            // Each takes its turn first, so no one always finds the caches warm.
            Subject &s = subjects[(k + static_cast<size_t>(round)) % 3];
            double us = cpu_us_per_frame(s.argv, s.curses, s.answer_queries, *s.ends);
            if (us < 0) {
                fprintf(stderr, "%s: the frames did not come\n", s.name);
                ok = false;
            }
            s.us.push_back(us);
        }
    unlink(frames_file.c_str());
    unlink(screens_file.c_str());
    rmdir(dir);
    if (!ok) return 1;

    bench::Spread ours = bench::spread_of(subjects[0].us);
    bench::Spread floor = bench::spread_of(subjects[1].us);
    bench::Spread peer = bench::spread_of(subjects[2].us);
    printf("  bytes a frame: relinfo %.1f, ncurses %.1f\n",
           static_cast<double>(ours_ends.back() - ours_ends.front()) / keys(),
           static_cast<double>(curses_ends.back() - curses_ends.front()) / keys());
    for (const Subject &s : subjects)
        printf("  %-12s %s us on CPU a frame (min / median / max)\n", s.name,
               bench::show(bench::spread_of(s.us), 1).c_str());
    printf("  relinfo %.2fx the byte writer (goal: within %.1fx: %s); ncurses %.2fx relinfo\n",
           ours.median / floor.median, kAllowedRatio,
           ours.median <= floor.median * kAllowedRatio ? "met" : "NOT met",
           peer.median / ours.median);
    printf("  after the runs: %s\n", bench::machine_load().c_str());
    return 0;
}
