// Time from exec to the first picture in a terminal: each program beside a
// C program that writes the same bytes, run in turn, round after round; and
// the same program in a terminal that ignores the cursor position query and
// in one that answers nothing.
//
//   startup_bench FLOOR PROGRAM [PROGRAM...] [--rounds N]
#include "process_cpu.h"
#include "pty_vterm.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kAllowedRatio = 1.5;
constexpr double kAllowedExtraMs = 2;

// The terminals a program may start in.
struct Kind {
    const char *name;
    bool answers, tells_cursor;
};
constexpr Kind kAnswering{"answering", true, true};
constexpr Kind kKinds[] = {
    kAnswering,
    {"ignoring the cursor query", true, false},
    {"answering nothing", false, false},
};

pty_vterm::Options options(const Kind &k) {
    pty_vterm::Options o = pty_vterm::program_options();
    o.answer_queries = k.answers;
    o.answer_cursor_queries = k.tells_cursor;
    return o;
}

struct Run {
    double ms = -1;     // exec to the last byte of the first picture
    double cpu_ms = -1; // the program's on-CPU time by then
};

// The first picture's bytes: what the program writes until it waits for a key.
std::string first_picture(const std::string &program, const Kind &k) {
    pty_vterm::Terminal t(25, 80);
    if (!t.spawn({program}, options(k))) return {};
    t.wait_quiet(500, 10000);
    return t.output();
}

Run run(const std::vector<std::string> &argv, const Kind &k, size_t bytes) {
    pty_vterm::Terminal t(25, 80);
    Run r;
    auto t0 = std::chrono::steady_clock::now();
    if (!t.spawn(argv, options(k))) return r;
    if (!t.wait_until([&] { return t.bytes_written() >= bytes; }, 10000)) return r;
    r.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    long long ns = bench::on_cpu_ns(t.pid());
    if (ns >= 0) r.cpu_ms = static_cast<double>(ns) / 1e6;
    t.kill(SIGKILL);
    t.wait_exit(2000);
    return r;
}

struct Series {
    std::vector<double> ms, cpu_ms;
    void add(const Run &r) {
        ms.push_back(r.ms);
        cpu_ms.push_back(r.cpu_ms);
    }
};

} // namespace

int main(int argc, char **argv) {
    auto [programs, rounds] = bench::command_line(argc, argv, 15);
    if (programs.size() < 2 || rounds < 1) {
        fprintf(stderr, "usage: startup_bench FLOOR PROGRAM [PROGRAM...] [--rounds N]\n");
        return 2;
    }
    const std::string floor = programs[0];
    programs.erase(programs.begin());

    // Each program is measured against its own bytes in each terminal, so
    // that one with a different picture is still compared fairly.
    struct Subject {
        std::string program, bytes_file;
        size_t bytes[std::size(kKinds)] = {};
        Series kinds[std::size(kKinds)], floor;
    };
    std::vector<Subject> subjects;
    char dir[] = "/tmp/startup_bench.XXXXXX";
    if (!mkdtemp(dir)) return 1;
    for (size_t i = 0; i < programs.size(); ++i) {
        Subject s;
        s.program = programs[i];
        for (size_t k = 0; k < std::size(kKinds); ++k) {
            std::string picture = first_picture(programs[i], kKinds[k]);
            if (picture.empty()) {
                fprintf(stderr, "%s drew nothing in a terminal %s\n", programs[i].c_str(),
                        kKinds[k].name);
                return 1;
            }
            s.bytes[k] = picture.size();
            if (k == 0) {
                s.bytes_file = std::string(dir) + "/picture" + std::to_string(i);
                std::ofstream(s.bytes_file, std::ios::binary) << picture;
            }
        }
        subjects.push_back(s);
    }

    printf("exec to the first picture in a terminal (80 x 25 pty), %d rounds, interleaved; %s\n",
           rounds, bench::machine_load().c_str());
    for (int round = 0; round < rounds; ++round)
        for (Subject &s : subjects) {
            // The turns rotate, so that none always finds the caches warmed
            // by another.
            const size_t turns = std::size(kKinds) + 1;
            for (size_t n = 0; n < turns; ++n) {
                size_t turn = (n + static_cast<size_t>(round)) % turns;
                bool floor_turn = turn == std::size(kKinds);
                const Kind &kind = floor_turn ? kAnswering : kKinds[turn];
                Run r = floor_turn ? run({floor, s.bytes_file}, kind, s.bytes[0])
                                   : run({s.program}, kind, s.bytes[turn]);
                if (r.ms < 0) {
                    fprintf(stderr, "%s: no first picture\n",
                            floor_turn ? floor.c_str() : s.program.c_str());
                    return 1;
                }
                (floor_turn ? s.floor : s.kinds[turn]).add(r);
            }
        }

    for (const Subject &s : subjects) {
        bench::Spread f = bench::spread_of(s.floor.ms), fc = bench::spread_of(s.floor.cpu_ms);
        bench::Spread answering = bench::spread_of(s.kinds[0].ms);
        printf("  %s (%zu bytes)\n", s.program.c_str(), s.bytes[0]);
        printf("    byte writer                             %s ms (min / median / max), on CPU %s "
               "ms\n",
               show(f, 2).c_str(), show(fc, 2).c_str());
        for (size_t k = 0; k < std::size(kKinds); ++k) {
            bench::Spread p = bench::spread_of(s.kinds[k].ms);
            bench::Spread pc = bench::spread_of(s.kinds[k].cpu_ms);
            printf("    in a terminal %-25s %s ms, on CPU %s ms\n", kKinds[k].name,
                   show(p, 2).c_str(), show(pc, 2).c_str());
        }
        bool fits = answering.median <= f.median * kAllowedRatio + kAllowedExtraMs;
        printf("    answering: median %.2fx the byte writer (goal: within %.1fx + %.0f ms: %s)\n",
               answering.median / f.median, kAllowedRatio, kAllowedExtraMs,
               fits ? "met" : "NOT met");
        bench::Spread ignoring = bench::spread_of(s.kinds[1].ms);
        double extra = ignoring.median - answering.median;
        printf("    ignoring the cursor query: median %+.2f ms beside answering (goal: within "
               "%.0f ms: %s)\n",
               extra, kAllowedExtraMs, extra <= kAllowedExtraMs ? "met" : "NOT met");
    }
    printf("  after the runs: %s\n", bench::machine_load().c_str());
    for (const Subject &s : subjects)
        unlink(s.bytes_file.c_str());
    rmdir(dir);
    return 0;
}
