#!/usr/bin/env bash
# The two gates of the code's habits, over every C and C++ source of the tree
# (not third_party/ nor build outputs), or only those under the FOLDERs given:
# clang-format must leave each file as it is (.clang-format), and clang-tidy's
# checks (.clang-tidy) must find nothing in the sources a build compiles, nor
# in the headers of those folders they include.
#   tools/lint.sh [FOLDER...]
# clang-tidy reads the compile database of a build: build/ unless
# QTX_LINT_BUILD names another, and for the web pages' sources build-web/
# (QTX_LINT_WEB_BUILD) where it is there; their generated headers must have
# been built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${QTX_LINT_BUILD:-$root/build}" 2>/dev/null && pwd) || {
    echo "tools/lint.sh: no build in ${QTX_LINT_BUILD:-$root/build} (./run lint makes one)" >&2
    exit 2
}
database=$build/compile_commands.json
[ -f "$database" ] || {
    echo "tools/lint.sh: $database is missing: configure that build with cmake first" >&2
    exit 2
}

# The folders asked for; the whole tree is its own folders but third_party/
# and the builds, so that the headers checked are only the project's.
folders=()
for f in "${@:-.}"; do
    dir=$(cd "$root" && cd "$f" 2>/dev/null && pwd) || {
        echo "tools/lint.sh: no folder $f" >&2
        exit 2
    }
    case "$dir/" in
    "$root/")
        for sub in "$root"/*/; do
            case "${sub%/}" in
            "$root/third_party" | "$root"/build*) ;;
            *) folders+=("${sub%/}") ;;
            esac
        done
        ;;
    "$root"/*) folders+=("$dir") ;;
    *)
        echo "tools/lint.sh: $f is outside the tree" >&2
        exit 2
        ;;
    esac
done

# The sources under the folders.
sources=()
while IFS= read -r -d '' file; do
    sources+=("$file")
done < <(find "${folders[@]}" -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print0 | sort -zu)
if [ ${#sources[@]} -eq 0 ]; then
    echo "tools/lint.sh: no C or C++ sources under ${*:-the tree}" >&2
    exit 2
fi

failed=()
echo "== clang-format: ${#sources[@]} files"
clang-format --dry-run -Werror "${sources[@]}" || failed+=(clang-format)

# files_of DATABASE: the files a compile database compiles, one a line.
files_of() {
    grep -o '"file": *"[^"]*"' "$1" | sed 's/^"file": *"//; s/"$//' | sort -u
}

# The web pages' sources are checked in their own build where there is one,
# with the flags em++ adds to its compiler's.
web_build=${QTX_LINT_WEB_BUILD:-$root/build-web}
native_files=$(files_of "$database")
web_files=
web_args=()
if [ -f "$web_build/compile_commands.json" ] && command -v em++ >/dev/null; then
    web_files=$(files_of "$web_build/compile_commands.json")
    for flag in $(em++ --cflags); do
        web_args+=("--extra-arg=$flag")
    done
fi

# Only the compiled files are given to clang-tidy; the headers come through
# them. The others are named.
native=() web=() uncompiled=()
for file in "${sources[@]}"; do
    [[ $file == *.h ]] && continue
    if grep -qxF "$file" <<<"$native_files"; then
        native+=("$file")
    elif grep -qxF "$file" <<<"$web_files"; then
        web+=("$file")
    else
        uncompiled+=("${file#"$root"/}")
    fi
done
[ ${#uncompiled[@]} -eq 0 ] ||
    echo "== clang-tidy: compiled by neither $build nor $web_build, so not checked: ${uncompiled[*]}"

patterns=()
for dir in "${folders[@]}"; do
    patterns+=("$(sed 's/[].[*^$+?(){}|\\]/\\&/g' <<<"$dir")/")
done
header_filter="^($(
    IFS='|'
    echo "${patterns[*]}"
))"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
tidy_status=0
# tidy BUILD ARGS FILES: clang-tidy over the files named in the array FILES
# with that build's database and the extra arguments in the array ARGS.
tidy() {
    local -n args=$2 files=$3
    [ ${#files[@]} -gt 0 ] || return 0
    echo "== clang-tidy: ${#files[@]} files of $1"
    printf '%s\0' "${files[@]}" |
        xargs -0 -n 4 -P "${QTX_LINT_JOBS:-$(nproc)}" clang-tidy -p "$1" --quiet \
            --header-filter="$header_filter" --warnings-as-errors='*' \
            --extra-arg=-Wno-unknown-warning-option "${args[@]}" >>"$out/report" 2>>"$out/errors" ||
        tidy_status=1
}
# shellcheck disable=SC2034 # read through tidy's nameref
no_args=()
: >"$out/report"
: >"$out/errors"
tidy "$build" no_args native
tidy "$web_build" web_args web
# A header's findings show once, however many files include it.
awk '/^[^ ].*:[0-9]+:[0-9]+: (warning|error):/ { keep = !seen[$0]++ } keep' "$out/report"
grep -vE '^([0-9]+ warnings? (and [0-9]+ errors? )?generated|Suppressed [0-9]+ warnings|Use -header-filter|[0-9]+ warnings? treated as errors?)' \
    "$out/errors" >&2 || true
[ "$tidy_status" -eq 0 ] || failed+=(clang-tidy)

if [ ${#failed[@]} -gt 0 ]; then
    echo "tools/lint.sh: ${failed[*]} found something (see above; clang-format -i FILE formats one)" >&2
    exit 1
fi
echo "tools/lint.sh: clean"
