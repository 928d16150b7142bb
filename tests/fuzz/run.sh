#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/ and runs each for SECONDS
# (60 unless given), two at a time, from its seed corpus and what earlier runs
# here found; prints each one's executions and coverage. Fails when a target
# found a fault: the input that shows it is then in build-fuzz/findings/NAME/.
#   tests/fuzz/run.sh [SECONDS [NAME...]]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift
dir=$root/build-fuzz

# What each target is run with besides: the largest input worth trying, and
# the words of a text format.
declare -A options=(
    [hsc_module_fuzz]="-max_len=60000"
    [score_fuzz]="-max_len=8192 -dict=$here/score.dict"
    [score_strict_fuzz]="-max_len=8192 -dict=$here/score.dict"
    [cell_source_fuzz]="-max_len=8192 -dict=$here/cell_source.dict"
    [cell_bin_fuzz]="-max_len=16384"
    [psf_fuzz]="-max_len=20000"
    # The probes warn on standard error of a terminal that shows two cells.
    [startup_input_fuzz]="-max_len=4096 -close_fd_mask=2"
    [dom_keys_fuzz]="-max_len=64"
    [key_decoder_fuzz]="-max_len=256"
)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(hsc_module_fuzz score_fuzz score_strict_fuzz cell_source_fuzz
                                     cell_bin_fuzz psf_fuzz startup_input_fuzz dom_keys_fuzz
                                     key_decoder_fuzz)

mkdir -p "$dir"
if ! { CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQTX_FUZZ=ON -DBUILD_TESTING=OFF -DQTX_WERROR=ON &&
    cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"; } >"$dir/build.log" 2>&1; then
    tail -40 "$dir/build.log" >&2
    echo "tests/fuzz/run.sh: building the fuzz targets failed (whole log in $dir/build.log)" >&2
    exit 1
fi

# run_one NAME: fuzzes NAME for $seconds, its log in logs/NAME.log.
run_one() {
    local name=$1
    mkdir -p "$dir/corpus/$name" "$dir/findings/$name" "$dir/logs"
    # shellcheck disable=SC2086 # the options are words
    "$dir/bin/$name" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
        -artifact_prefix="$dir/findings/$name/" ${options[$name]:-} \
        "$dir/corpus/$name" "$here/corpus/$name" >"$dir/logs/$name.log" 2>&1
}

# summary NAME STATUS: one line of what the run did.
summary() {
    local name=$1 status=$2 log=$dir/logs/$1.log runs cov ft corpus
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    read -r cov ft corpus < <(sed -n 's/^#[0-9]*.*cov: \([0-9]*\) ft: \([0-9]*\) corp: \([0-9]*\).*/\1 \2 \3/p' "$log" |
        tail -1) || true
    if [ "$status" -eq 0 ]; then
        printf '%-20s %10s runs  %6s edges  %7s features  %6s inputs  in %s s\n' \
            "$name" "${runs:-?}" "${cov:-?}" "${ft:-?}" "${corpus:-?}" "$seconds"
    else
        printf '%-20s FAULT (status %s), after %s runs:\n' "$name" "$status" "${runs:-?}"
        # The target's own words, the sanitizer's, and the frames in this tree.
        grep -vE '^(#|INFO:|MS:|stat::|base unit:|0x|\\)|NEW_FUNC|\(/.*\+0x' "$log" |
            grep -E "ERROR|SUMMARY|runtime error|Test unit written|^[a-z]|$root/" | head -30 | sed 's/^/    /'
    fi
}

[ ${#targets[@]} -eq 1 ] && what=target || what=targets
echo "fuzzing ${#targets[@]} $what for $seconds s each, two at a time"
failed=0
pending=("${targets[@]}")
declare -A pids=()
while [ ${#pending[@]} -gt 0 ] || [ ${#pids[@]} -gt 0 ]; do
    while [ ${#pending[@]} -gt 0 ] && [ ${#pids[@]} -lt 2 ]; do
        run_one "${pending[0]}" &
        pids[$!]=${pending[0]}
        pending=("${pending[@]:1}")
    done
    status=0
    wait -n -p done_pid "${!pids[@]}" || status=$?
    summary "${pids[$done_pid]}" "$status"
    [ "$status" -eq 0 ] || failed=1
    unset "pids[$done_pid]"
done
exit $failed
