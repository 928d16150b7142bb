// Time from exec to the first picture in a terminal: each program beside a
// C program that writes the same bytes, run in turn, round after round.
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
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kAllowedRatio = 1.5;
constexpr double kAllowedExtraMs = 2;

struct Run {
    double ms = -1;     // exec to the last byte of the first picture
    double cpu_ms = -1; // the program's on-CPU time by then
};

// The first picture's bytes: what the program writes until it waits for a key.
std::string first_picture(const std::string &program) {
    pty_vterm::Terminal t(25, 80);
    if (!t.spawn({program}, pty_vterm::program_options())) return {};
    t.wait_quiet(500, 10000);
    return t.output();
}

Run run(const std::vector<std::string> &argv, size_t bytes) {
    pty_vterm::Terminal t(25, 80);
    Run r;
    auto t0 = std::chrono::steady_clock::now();
    if (!t.spawn(argv, pty_vterm::program_options())) return r;
    if (!t.wait_until([&] { return t.bytes_written() >= bytes; }, 10000)) return r;
    r.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    long long ns = bench::on_cpu_ns(t.pid());
    if (ns >= 0) r.cpu_ms = static_cast<double>(ns) / 1e6;
    t.kill(SIGKILL);
    t.wait_exit(2000);
    return r;
}

} // namespace

int main(int argc, char **argv) {
    auto [programs, rounds] = bench::command_line(argc, argv, 15);
    if (programs.size() < 2 || rounds < 1) {
        fprintf(stderr, "usage: startup_bench FLOOR PROGRAM [PROGRAM...] [--rounds N]\n");
        return 2;
    }
    const std::string floor = programs[0];
    programs.erase(programs.begin());

    // Each program is measured against its own bytes, so that one with a
    // different picture is still compared fairly.
    struct Subject {
        std::string program, bytes_file;
        size_t bytes = 0;
        std::vector<double> ms, cpu_ms, floor_ms, floor_cpu_ms;
    };
    std::vector<Subject> subjects;
    char dir[] = "/tmp/startup_bench.XXXXXX";
    if (!mkdtemp(dir)) return 1;
    for (size_t i = 0; i < programs.size(); ++i) {
        std::string picture = first_picture(programs[i]);
        if (picture.empty()) {
            fprintf(stderr, "%s drew nothing\n", programs[i].c_str());
            return 1;
        }
        Subject s;
        s.program = programs[i];
        s.bytes_file = std::string(dir) + "/picture" + std::to_string(i);
        s.bytes = picture.size();
        std::ofstream(s.bytes_file, std::ios::binary) << picture;
        subjects.push_back(s);
    }

    printf("exec to the first picture in a terminal (80 x 25 pty), %d rounds, interleaved; %s\n",
           rounds, bench::machine_load().c_str());
    for (int round = 0; round < rounds; ++round)
        for (Subject &s : subjects) {
            // Alternate which goes first, so that neither always finds the
            // caches warmed by the other.
            for (int k = 0; k < 2; ++k) {
                bool program_turn = (k == 0) == (round % 2 == 0);
                Run r =
                    program_turn ? run({s.program}, s.bytes) : run({floor, s.bytes_file}, s.bytes);
                if (r.ms < 0) {
                    fprintf(stderr, "%s: no first picture\n",
                            program_turn ? s.program.c_str() : floor.c_str());
                    return 1;
                }
                (program_turn ? s.ms : s.floor_ms).push_back(r.ms);
                (program_turn ? s.cpu_ms : s.floor_cpu_ms).push_back(r.cpu_ms);
            }
        }

    for (const Subject &s : subjects) {
        bench::Spread p = bench::spread_of(s.ms), f = bench::spread_of(s.floor_ms);
        bench::Spread pc = bench::spread_of(s.cpu_ms), fc = bench::spread_of(s.floor_cpu_ms);
        bool fits = p.median <= f.median * kAllowedRatio + kAllowedExtraMs;
        printf("  %s (%zu bytes)\n", s.program.c_str(), s.bytes);
        printf("    program       %s ms (min / median / max), on CPU %s ms\n", show(p, 2).c_str(),
               show(pc, 2).c_str());
        printf("    byte writer   %s ms, on CPU %s ms\n", show(f, 2).c_str(), show(fc, 2).c_str());
        printf("    median %.2fx the byte writer (goal: within %.1fx + %.0f ms: %s)\n",
               p.median / f.median, kAllowedRatio, kAllowedExtraMs, fits ? "met" : "NOT met");
    }
    printf("  after the runs: %s\n", bench::machine_load().c_str());
    for (const Subject &s : subjects)
        unlink(s.bytes_file.c_str());
    rmdir(dir);
    return 0;
}
