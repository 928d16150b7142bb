#!/usr/bin/env bash
# The gates of tools/lint.sh, with the tree's own .clang-format and
# .clang-tidy, over a small tree of its own: a clean folder passes (a finding
# justified with NOLINT included), a misformatted file and a real finding each
# fail it and are named, a header's finding shows once however many files
# include it, and third_party/, the builds and the files no build compiles
# are left out.
#   lint_test.sh SOURCE_TREE
set -uo pipefail
source_tree=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL $*" >&2
    failures=$((failures + 1))
}

tree=$work/tree
mkdir -p "$tree"/{tools,src/clean,src/format,src/tidy,third_party,build/generated}
cp "$source_tree/tools/lint.sh" "$tree/tools/"
cp "$source_tree/.clang-format" "$source_tree/.clang-tidy" "$tree/"
cat >"$tree/src/clean/clean.cpp" <<'CODE'
#include "clean.h"
#include "made.h"

std::size_t cells(std::size_t rows) {
    return rows * 80 + static_cast<std::size_t>(made(1));
}
CODE
cat >"$tree/src/clean/clean.h" <<'CODE'
#include <cstddef>

std::size_t cells(std::size_t rows);
CODE
cat >"$tree/src/clean/justified.cpp" <<'CODE'
long long product(int a, int b) {
    return a * b; // NOLINT(bugprone-implicit-widening-of-multiplication-result): both small
}
CODE
printf 'int    spaced( int a ) { return a; }\n' >"$tree/src/format/misformatted.cpp"
cat >"$tree/src/tidy/widening.h" <<'CODE'
inline long long widened(int a, int b) {
    return a * b;
}
CODE
# More files than one clang-tidy is given at a time.
for name in first second third fourth fifth; do
    printf '#include "widening.h"\n\nlong long %s() {\n    return widened(1, 2);\n}\n' "$name" \
        >"$tree/src/tidy/$name.cpp"
done
printf 'int unbuilt() {\n    return 0;\n}\n' >"$tree/src/unbuilt.cpp"
# Theirs and the build's: misformatted, and findings, that must not count.
printf 'long long    theirs( int a ) { return a * a; }\n' >"$tree/third_party/theirs.cpp"
printf 'inline long long    made( int a ) { return a * a; }\n' >"$tree/build/generated/made.h"

{
    echo "["
    sep=
    for file in clean/clean.cpp clean/justified.cpp format/misformatted.cpp tidy/{first,second,third,fourth,fifth}.cpp; do
        printf '%s{ "directory": "%s", "command": "c++ -std=c++20 -I%s -c %s", "file": "%s" }\n' \
            "$sep" "$tree/build" "$tree/build/generated" "$tree/src/$file" "$tree/src/$file"
        sep=,
    done
    printf ',{ "directory": "%s", "command": "c++ -c %s", "file": "%s" }\n' \
        "$tree/build" "$tree/third_party/theirs.cpp" "$tree/third_party/theirs.cpp"
    echo "]"
} >"$tree/build/compile_commands.json"

# lint FOLDER...: runs the gate; its output in $out, its status in $status.
lint() {
    out=$(cd "$tree" && QTX_LINT_JOBS=2 tools/lint.sh "$@" 2>&1)
    status=$?
}

lint src/clean
[ "$status" -eq 0 ] || fail "a clean folder fails: $out"

lint src/format
[ "$status" -eq 1 ] || fail "a misformatted file passes (status $status): $out"
grep -q "misformatted.cpp" <<<"$out" || fail "the misformatted file is not named: $out"

lint src/tidy
[ "$status" -eq 1 ] || fail "a finding passes (status $status): $out"
shown=$(grep -c "widening.h:2:12: .*bugprone-implicit-widening-of-multiplication-result" <<<"$out")
[ "$shown" -eq 1 ] || fail "the header's finding shows $shown times: $out"

lint
[ "$status" -eq 1 ] || fail "the whole tree passes (status $status): $out"
grep -q "misformatted.cpp" <<<"$out" || fail "the whole tree's misformatted file is not named: $out"
grep -q "theirs\|made.h" <<<"$out" && fail "third_party/ or the build counted: $out"
grep -q "not checked: src/unbuilt.cpp" <<<"$out" || fail "the unbuilt file is not named: $out"

lint ../
[ "$status" -eq 2 ] || fail "a folder outside the tree is taken (status $status): $out"

[ "$failures" -eq 0 ] && echo "lint gates: every case as expected"
exit $((failures > 0))
