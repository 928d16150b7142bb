#!/usr/bin/python3
# Two builds of term_bench side by side: runs them interleaved N times and
# prints, for each, every scenario's bytes and "ours us" per frame (min,
# median, max), the key latency, and each whole run's on-CPU time read from
# /proc/PID/task/*/schedstat before the process is reaped.
#   bench/term/compare_term_bench.py OLD/bin/term_bench NEW/bin/term_bench 7
import glob
import os
import re
import statistics
import subprocess
import sys


def run(exe):
    p = subprocess.Popen([exe], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    out = p.stdout.read().decode()
    os.waitid(os.P_PID, p.pid, os.WEXITED | os.WNOWAIT)
    ns = 0
    for f in glob.glob(f"/proc/{p.pid}/task/*/schedstat"):
        try:
            ns += int(open(f).read().split()[0])
        except OSError:
            pass
    p.wait()
    return out, ns


# term_bench flags a row this way; it would shift the columns read from the end.
MORE_BYTES = "  MORE BYTES THAN NCURSES"


def figures(out):
    section = ""
    for line in out.splitlines():
        if line.startswith("24-bit"):
            section = "24"
        elif line.startswith("256"):
            section = "256"
        if re.match(r"\([a-z]\)", line):
            t = line.replace(MORE_BYTES, "").split()
            yield (section, " ".join(t[:-6])), int(t[-6]), float(t[-3])
        m = re.match(r"key to screen.*median ([\d.]+) ms", line)
        if m:
            yield ("", "key latency ms (median)"), 0, float(m.group(1))


def main():
    old, new, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
    runs = {old: [], new: []}
    for _ in range(n):
        for exe in (old, new):
            runs[exe].append(run(exe))
    print("load:", open("/proc/loadavg").read().strip())
    for exe in (old, new):
        print("==", exe)
        rows = {}
        for out, _ in runs[exe]:
            for key, size, us in figures(out):
                rows.setdefault(key, []).append((size, us))
        for (section, name), v in rows.items():
            us = sorted(x[1] for x in v)
            sizes = sorted(set(x[0] for x in v))
            print(f"{section:>3} {name:<36} bytes {sizes} us min {us[0]:.1f} "
                  f"med {statistics.median(us):.1f} max {us[-1]:.1f}")
        cpu = sorted(ns / 1e6 for _, ns in runs[exe])
        print(f"    whole run on-CPU ms: min {cpu[0]:.0f} med {statistics.median(cpu):.0f} "
              f"max {cpu[-1]:.0f}")


main()
