/*
 * Samples a process and the machine through the text files under /proc, and handles the numbers
 * around such samples: spread, formatting and a benchmark's arguments. The functions share no
 * state, and each sample opens its files anew. CPU time is a running total, so a caller wanting a
 * share takes it twice and subtracts.
 */
#include "process_cpu.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <thread>

namespace bench {

long long on_cpu_ns(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *d = opendir(tasks.c_str());
    if (!d) return -1;
    long long total = 0;
    while (dirent *e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream f(tasks + "/" + e->d_name + "/schedstat");
        long long ns = 0;
        // A thread that ended meanwhile has no file any more: it counts nothing.
        if (f >> ns) total += ns;
    }
    closedir(d);
    return total;
}

long resident_kib(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // The label must start the line; stol skips the padding and stops at the unit, so "VmRSS:
    // 5120 kB" gives 5120.
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

std::string machine_load() {
    std::ifstream f("/proc/loadavg");
    double a = 0, b = 0, c = 0;
    f >> a >> b >> c;
    char buf[96];
    snprintf(buf, sizeof buf, "load %.2f %.2f %.2f on %u cores", a, b, c,
             std::thread::hardware_concurrency());
    return buf;
}

Spread spread_of(std::vector<double> v) {
    Spread s;
    // An empty set stays at zeros, because front() and back() need an element.
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.min = v.front();
    s.max = v.back();
    size_t n = v.size();
    // An even count has no middle value, so the two nearest are averaged: 1, 2, 4, 9 gives 3.
    s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return s;
}

std::string show(const Spread &s, int decimals) {
    char buf[96];
    snprintf(buf, sizeof buf, "%.*f / %.*f / %.*f", decimals, s.min, decimals, s.median, decimals,
             s.max);
    return buf;
}

Command command_line(int argc, char **argv, int default_rounds) {
    Command c{{}, default_rounds};
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--rounds") && i + 1 < argc)
            c.rounds = atoi(argv[++i]);
        else
            c.programs.push_back(argv[i]);
    }
    return c;
}

} // namespace bench
