#!/usr/bin/env bash
# The private source-package list the web build fetches with, made from apt
# configurations in either format (fixtures/*/apt): it must hold exactly the
# expected entries, apt must read it and ask for source indexes only; with
# no entry at all the script fails and says what to add.
#   deb_src_list_test.sh SCRIPT FIXTURES
set -uo pipefail
script=$1 fixtures=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL $*" >&2
    failures=$((failures + 1))
}

for case_dir in "$fixtures"/*/; do
    name=$(basename "$case_dir")
    out=$work/$name
    if [ ! -d "$case_dir/expected" ]; then
        if "$script" "$case_dir/apt" "$out" 2>"$work/$name.err"; then
            fail "$name: succeeded with no entries"
        elif ! grep -q "deb http://deb.debian.org/debian" "$work/$name.err"; then
            fail "$name: does not say what to add: $(cat "$work/$name.err")"
        fi
        continue
    fi
    "$script" "$case_dir/apt" "$out" || {
        fail "$name: failed"
        continue
    }
    diff -ru "$case_dir/expected" "$out" || fail "$name: not the expected entries"
    mkdir -p "$work/lists/partial"
    uris=$(apt-get -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$out" \
        -o "Dir::State::Lists=$work/lists" -o APT::Sandbox::User=root -q \
        update --print-uris 2>&1) || {
        fail "$name: apt does not read it: $uris"
        continue
    }
    grep -q "/source/Sources" <<<"$uris" || fail "$name: apt asks for no source index"
    ! grep -q "binary-" <<<"$uris" || fail "$name: apt asks for binary indexes"
done
[ "$failures" -eq 0 ] && echo "every apt configuration converted as expected"
exit $((failures > 0))
