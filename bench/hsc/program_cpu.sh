#!/usr/bin/env bash
# CPU share of one core that full-screen programs use while they sit idle
# (music playing), side by side: each round starts every program at once,
# each in a private 80x50 tmux terminal, sends them the same keys, then sums
# the on-CPU time of every thread of each (/proc/PID/task/*/schedstat) over
# the same window. Rounds alternate the order the programs start in. Prints
# each round, then min/median/max for each program, its ratio to the first
# program (taken round by round), and the machine's load. With --pin CORE
# every program runs on that one core, beside a process that keeps it busy.
#
#   bench/hsc/program_cpu.sh [--rounds N] [--warmup S] [--seconds S] [--keys "Enter ..."]
#                            [--pin CORE] -- CMD...
#
# Each CMD is one program (a path, no arguments). Without a sound card set
# SDL_AUDIODRIVER=dummy: the player then does all its work at real-time pace.
# Example: SDL_AUDIODRIVER=dummy bench/hsc/program_cpu.sh -- build/bin/hsc_silence_floor build/bin/apply
set -euo pipefail

rounds=5
warmup=3
seconds=10
keys=""
pin=""
while [ $# -gt 0 ]; do
    case "$1" in
    --rounds) rounds=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --keys) keys=$2; shift 2 ;;
    --pin) pin=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
    esac
done
[ $# -gt 0 ] || { sed -n '2,16p' "$0" >&2; exit 2; }
programs=("$@")
n=${#programs[@]}

socks=()
cleanup() {
    for s in "${socks[@]}"; do
        tmux -S "$s" kill-server 2>/dev/null || true
        rm -f "$s"
    done
}
busy=""
stop_busy() { [ -z "$busy" ] || kill "$busy" 2>/dev/null || true; }
trap 'cleanup; stop_busy' EXIT
pinned=()
if [ -n "$pin" ]; then
    pinned=(taskset -c "$pin")
    taskset -c "$pin" sh -c 'while :; do :; done' &
    busy=$!
fi

# On-CPU nanoseconds of every thread the process has now.
cpu_ns() {
    local sum=0 ns _
    for f in /proc/"$1"/task/*/schedstat; do
        # Errors first: a thread that ended meanwhile has no file any more.
        read -r ns _ 2>/dev/null <"$f" && sum=$((sum + ns))
    done
    echo "$sum"
}

load() { cut -d' ' -f1 /proc/loadavg; }

results=$(mktemp)
trap 'cleanup; stop_busy; rm -f "$results"' EXIT
declare -a pid_of sock_of start end
where="$(nproc) cores"
[ -z "$pin" ] || where="all on core $pin beside a CPU-bound process"
echo "$n programs, $rounds rounds of ${seconds} s, $where; load at the start $(load)"
for ((r = 0; r < rounds; r++)); do
    socks=()
    # Round r starts program r mod n first.
    order=()
    for ((i = 0; i < n; i++)); do order+=($(((i + r) % n))); done
    for i in "${order[@]}"; do
        sock=$(mktemp -u /tmp/program_cpu.XXXXXX)
        socks+=("$sock")
        printf -v command '%q ' "${pinned[@]}" "${programs[i]}"
        tmux -S "$sock" -f /dev/null new-session -d -x 80 -y 50 "exec $command"
        pid_of[i]=$(tmux -S "$sock" display-message -p '#{pane_pid}')
        sock_of[i]=$sock
    done
    sleep "$warmup"
    if [ -n "$keys" ]; then
        for i in "${order[@]}"; do
            # shellcheck disable=SC2086
            tmux -S "${sock_of[$i]}" send-keys $keys
        done
        sleep 1
    fi
    t0=$(date +%s%N)
    for i in "${order[@]}"; do start[i]=$(cpu_ns "${pid_of[$i]}"); done
    sleep "$seconds"
    line="round $((r + 1)):"
    for i in "${order[@]}"; do end[i]=$(cpu_ns "${pid_of[$i]}"); done
    t1=$(date +%s%N)
    for ((i = 0; i < n; i++)); do
        share=$(awk -v c=$((end[i] - start[i])) -v w=$((t1 - t0)) 'BEGIN { printf "%.3f", 100 * c / w }')
        echo "$i $share" >>"$results"
        line+="  ${programs[i]} $share %"
    done
    echo "$line  (load $(load))"
    cleanup
done

echo "share of one core, min / median / max over $rounds rounds; load at the end $(load):"
for ((i = 0; i < n; i++)); do
    awk -v i="$i" -v first=0 -v name="${programs[i]}" '
        $1 == first { base[++nb] = $2 }
        $1 == i { v[++nv] = $2 }
        function sort(a, k,   x, y, t) {
            for (x = 2; x <= k; x++) for (y = x; y > 1 && a[y - 1] > a[y]; y--) { t = a[y]; a[y] = a[y - 1]; a[y - 1] = t }
        }
        function median(a, k) { return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2 }
        END {
            for (k = 1; k <= nv; k++) ratio[k] = base[k] > 0 ? v[k] / base[k] : 0
            sort(v, nv); sort(ratio, nv)
            printf "  %-34s %6.3f / %6.3f / %6.3f %%", name, v[1], median(v, nv), v[nv]
            if (i > 0) printf "   %.2fx the first (%.2f-%.2fx)", median(ratio, nv), ratio[1], ratio[nv]
            printf "\n"
        }' "$results"
done
