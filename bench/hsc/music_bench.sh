#!/usr/bin/env bash
# The music's figures, each beside its floor or the build before the chip's
# rework (built from that commit by landed_build.sh): the emulators offline,
# the resampler's null test, apply in its menu with music (idle, then pinned
# to one busy core) and the page's player as its audio worklet runs it.
# Run by ./run bench after the build in build/; needs emscripten for the
# page's players.
set -euo pipefail
cd "$(dirname "$0")/../.."
b=build/bin
landed=build/landed
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export NODE_PATH=/usr/share/nodejs

echo "== OPL2 emulators: faithfulness and CPU"
"$b/hsc_emulator_bench" apply/songs/*.hsc
echo "== the resampler's quality: a null test against the player's"
"$b/hsc_resampler_null" apply/songs/*.hsc
echo "== music in the background"
"$b/hsc_background_cpu" 5

# The page's players of this tree, then the build before.
mkdir -p build-web
{
    emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DQTX_WERROR=ON \
        -DQTX_HOST_TOOLS="$PWD/build/bin"
    cmake --build build-web -j "$(nproc)" --target qtx_player qtx_player_resampling
} >build-web/players.log 2>&1 || { tail -20 build-web/players.log >&2; exit 1; }
bench/hsc/landed_build.sh --web "$landed"

programs=("$landed/build/bin/apply" "$b/apply" "$b/hsc_silence_floor")
echo "== apply in its main menu with music: the build before, this one, and a program playing silence"
bench/hsc/program_cpu.sh --rounds 7 --warmup 4 --seconds 10 --keys Enter -- "${programs[@]}"
echo "== the same, pinned to one core beside a CPU-bound process"
bench/hsc/program_cpu.sh --rounds 7 --warmup 4 --seconds 10 --keys Enter \
    --pin "$(($(nproc) - 1))" -- "${programs[@]}"
echo "== the page's player as its audio worklet runs it: the build before, this one"
node bench/hsc/worklet_cpu.mjs "$landed/build-web/site" build-web/site -- apply/songs/*.hsc
