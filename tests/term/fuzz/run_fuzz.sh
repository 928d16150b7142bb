#!/bin/sh
# Builds the fuzzer with clang in its own folder and runs it for a few seconds.
# Exits 77 (skipped) when clang or its libFuzzer runtime is missing.
set -e
src=$1 console=$2 out=$3 seconds=${4:-5}
command -v clang++ >/dev/null || exit 77
mkdir -p "$out"
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }\n' >"$out/probe.cpp"
clang++ -fsanitize=fuzzer "$out/probe.cpp" -o "$out/probe" 2>/dev/null || exit 77
if ! cmake -S "$src" -B "$out" -DCMAKE_CXX_COMPILER=clang++ -DCONSOLE_DIR="$console" >"$out/build.log" 2>&1 ||
   ! cmake --build "$out" >>"$out/build.log" 2>&1; then
    cat "$out/build.log"
    exit 1
fi
mkdir -p "$out/corpus"
exec "$out/key_decoder_fuzz" -max_total_time="$seconds" -max_len=256 "$out/corpus"
