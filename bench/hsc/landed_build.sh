#!/usr/bin/env bash
# Builds the program as an earlier commit had it, to be measured beside the
# current build in the same run: by default the commit before the player's
# chip was reworked (the QTX_BENCH_LANDED of bench/hsc/CMakeLists.txt).
#
#   bench/hsc/landed_build.sh [--web] DIR [COMMIT]
#
# DIR/src holds the commit's files and DIR/build its apply (bin/apply, with
# its sound module). With --web also DIR/build-web/site/player.wasm and
# player-resampling.wasm, its page's players, built with the current
# build's tools (build/bin) and Debian sources (build-web/debian-sources).
# Progress goes to DIR/build.log.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
web=no
if [ "${1:-}" = --web ]; then
    web=yes
    shift
fi
[ $# -ge 1 ] || { sed -n '2,13p' "$0" >&2; exit 2; }
dir=$(mkdir -p "$1" && cd "$1" && pwd)
commit=${2:-$(sed -n 's/^set(QTX_BENCH_LANDED \([0-9a-f]*\).*/\1/p' "$root/bench/hsc/CMakeLists.txt")}
log=$dir/build.log
jobs=$(nproc)

if [ "$(cat "$dir/src/.commit" 2>/dev/null)" != "$commit" ]; then
    rm -rf "$dir/src" "$dir/build" "$dir/build-web"
    mkdir -p "$dir/src"
    git -C "$root" archive "$commit" | tar -x -C "$dir/src"
    echo "$commit" >"$dir/src/.commit"
fi

{
    cmake -S "$dir/src" -B "$dir/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
        -DQTX_BENCHMARKS=OFF
    cmake --build "$dir/build" -j "$jobs" --target apply
} >"$log" 2>&1 || { tail -20 "$log" >&2; exit 1; }
# The program loads only modules that no one else may write to, whatever
# the umask they were built under.
chmod go-w "$dir"/build/bin/*.so

if [ "$web" = yes ]; then
    mkdir -p "$dir/build-web"
    if [ -d "$root/build-web/debian-sources" ] && [ ! -e "$dir/build-web/debian-sources" ]; then
        ln -s "$root/build-web/debian-sources" "$dir/build-web/debian-sources"
    fi
    {
        NODE_PATH=/usr/share/nodejs emcmake cmake -S "$dir/src" -B "$dir/build-web" \
            -DCMAKE_BUILD_TYPE=Release -DQTX_HOST_TOOLS="$root/build/bin" \
            -DQTX_HOST_ICONS="$root/build/desktop/icons"
        NODE_PATH=/usr/share/nodejs cmake --build "$dir/build-web" -j "$jobs" \
            --target qtx_player qtx_player_resampling
    } >>"$log" 2>&1 || { tail -20 "$log" >&2; exit 1; }
fi
