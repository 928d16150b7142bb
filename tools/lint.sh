#!/usr/bin/env bash
# The two gates of the code's habits, over every C and C++ source of the tree
# (not third_party/ nor build outputs), or only those under the FOLDERs given:
# clang-format must leave each file as it is (.clang-format), and clang-tidy's
# checks (.clang-tidy) must find nothing in the sources a build compiles, nor
# in the headers of those folders they include.
#   tools/lint.sh [FOLDER...]
# clang-tidy reads the compile database of a build: build/ unless
# QTX_LINT_BUILD names another; its generated headers must have been built.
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

# Only the compiled files are given to clang-tidy; the headers come through
# them. The others are named: they are built elsewhere (the web pages').
in_database=$(grep -o '"file": *"[^"]*"' "$database" | sed 's/^"file": *"//; s/"$//' | sort -u)
compiled=() uncompiled=()
for file in "${sources[@]}"; do
    [[ $file == *.h ]] && continue
    if grep -qxF "$file" <<<"$in_database"; then
        compiled+=("$file")
    else
        uncompiled+=("${file#"$root"/}")
    fi
done
[ ${#uncompiled[@]} -eq 0 ] ||
    echo "== clang-tidy: not in $database, so not checked: ${uncompiled[*]}"

# A header's findings show once, however many files include it.
patterns=()
for dir in "${folders[@]}"; do
    patterns+=("$(sed 's/[].[*^$+?(){}|\\]/\\&/g' <<<"$dir")/")
done
header_filter="^($(
    IFS='|'
    echo "${patterns[*]}"
))"
if [ ${#compiled[@]} -gt 0 ]; then
    echo "== clang-tidy: ${#compiled[@]} files"
    out=$(mktemp -d)
    trap 'rm -rf "$out"' EXIT
    status=0
    printf '%s\0' "${compiled[@]}" |
        xargs -0 -n 4 -P "${QTX_LINT_JOBS:-$(nproc)}" clang-tidy -p "$build" --quiet \
            --header-filter="$header_filter" --warnings-as-errors='*' \
            --extra-arg=-Wno-unknown-warning-option >"$out/report" 2>"$out/errors" || status=$?
    awk '/^[^ ].*:[0-9]+:[0-9]+: (warning|error):/ { keep = !seen[$0]++ } keep' "$out/report"
    grep -vE '^([0-9]+ warnings? (and [0-9]+ errors? )?generated|Suppressed [0-9]+ warnings|Use -header-filter|[0-9]+ warnings? treated as errors?)' \
        "$out/errors" >&2 || true
    [ "$status" -eq 0 ] || failed+=(clang-tidy)
fi

if [ ${#failed[@]} -gt 0 ]; then
    echo "tools/lint.sh: ${failed[*]} found something (see above; clang-format -i FILE formats one)" >&2
    exit 1
fi
echo "tools/lint.sh: clean"
