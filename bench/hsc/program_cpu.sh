#!/usr/bin/env bash
# CPU share of one core that a full-screen program uses while it sits idle
# (music playing): runs it in a private 80x50 tmux terminal, optionally sends
# keys, then reads its CPU time from /proc over a window.
#
#   bench/hsc/program_cpu.sh [--warmup S] [--seconds S] [--keys "Enter ..."] -- CMD [ARGS]
#
# Without a sound card set SDL_AUDIODRIVER=dummy: the player then does all its
# work at real-time pace. Example: SDL_AUDIODRIVER=dummy bench/hsc/program_cpu.sh -- build/bin/apply
set -euo pipefail

warmup=3
seconds=20
keys=""
while [ $# -gt 0 ]; do
    case "$1" in
    --warmup) warmup=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --keys) keys=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
    esac
done
[ $# -gt 0 ] || { sed -n '2,9p' "$0" >&2; exit 2; }

sock=$(mktemp -u /tmp/program_cpu.XXXXXX)
cleanup() { tmux -S "$sock" kill-server 2>/dev/null || true; rm -f "$sock"; }
trap cleanup EXIT

printf -v command '%q ' "$@"
tmux -S "$sock" -f /dev/null new-session -d -x 80 -y 50 "exec $command"
pid=$(tmux -S "$sock" display-message -p '#{pane_pid}')

sleep "$warmup"
if [ -n "$keys" ]; then
    # shellcheck disable=SC2086
    tmux -S "$sock" send-keys $keys
    sleep 1
fi

ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
start_ticks=$(ticks)
start_time=$(date +%s.%N)
sleep "$seconds"
end_ticks=$(ticks)
end_time=$(date +%s.%N)

awk -v t0="$start_ticks" -v t1="$end_ticks" -v w0="$start_time" -v w1="$end_time" -v hz="$hz" \
    -v cmd="$*" 'BEGIN {
        cpu = (t1 - t0) / hz; wall = w1 - w0
        printf "%s: %.2f s CPU over %.1f s: %.3f %% of one core (goal 2 %%)\n", cmd, cpu, wall, 100 * cpu / wall
    }'
