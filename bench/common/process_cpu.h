// What the benchmarks read about a process and the machine: on-CPU time of
// every thread, resident memory, the machine's load, and a spread of runs.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace bench {

// Nanoseconds on a CPU of all of the process's threads (the scheduler's own
// account, /proc/PID/task/*/schedstat); -1 once it is gone.
long long on_cpu_ns(pid_t pid);

// Resident memory in KiB (VmRSS); -1 once the process is gone.
long resident_kib(pid_t pid);

// "load 3.12 2.80 2.51 on 15 cores"
std::string machine_load();

struct Spread {
    double min = 0, median = 0, max = 0;
};
Spread spread_of(std::vector<double> values);

// "min / median / max" with `decimals` digits.
std::string show(const Spread &s, int decimals);

// A benchmark's command line: programs, and "--rounds N" anywhere.
struct Command {
    std::vector<std::string> programs;
    int rounds;
};
Command command_line(int argc, char **argv, int default_rounds);

} // namespace bench
