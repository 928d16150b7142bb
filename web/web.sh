#!/usr/bin/env bash
# The web pages: built from the same sources with emscripten, into
# build-web/site, after the desktop build that compiles their pictures and
# songs; then served, tested in headless Chromium, or measured there.
#   web/web.sh serve [PORT] | tests [--without-audits] | bench [CASES] [--against OTHER_SITE] | screenshots
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
# emscripten's JavaScript optimizer takes Debian's acorn from here.
export NODE_PATH=/usr/share/nodejs
site=build-web/site
browser_node=(node)
# The audit tools (axe-core, Lighthouse) as tests/web/package-lock.json pins them.
audit_tools=build-web/audit-tools

install_audit_tools() { # again only when the lock changed or an install broke off
    local lock=tests/web/package-lock.json
    if [ -f "$audit_tools/installed" ] && cmp -s "$lock" "$audit_tools/package-lock.json"; then return; fi
    rm -rf "$audit_tools"
    mkdir -p "$audit_tools"
    cp tests/web/package.json "$lock" "$audit_tools/"
    # Their install scripts are not needed, and not run.
    (cd "$audit_tools" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
    touch "$audit_tools/installed"
}

build_site() { # build_site yes|no [NATIVE_TARGET...]: the desktop pieces (with its tests or
    # not) first, then the pages
    local tests=$1
    shift
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQTX_WERROR=ON \
        "-DBUILD_TESTING=$tests" "-DQTX_BENCHMARKS=$tests" >/dev/null
    cmake --build build -j "$jobs" --target imgc songc icons "$@"
    emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DQTX_WERROR=ON \
        -DQTX_HOST_TOOLS="$PWD/build/bin" >/dev/null
    cmake --build build-web -j "$jobs"
}

case "${1:-serve}" in
serve)
    build_site no >&2
    exec node web/serve.mjs "$site" "${2:-0}"
    ;;
tests)
    # tests --without-audits: all but axe-core's and Lighthouse's audits, which
    # judge the pages' own files, the same bytes on every system.
    audits=yes
    [ "${2:-}" = --without-audits ] && audits=no
    build_site yes web_expected apply_songs
    [ $audits = yes ] && install_audit_tools
    "${browser_node[@]}" tests/web/websocket_test.mjs
    node --test tests/web/serve_test.mjs
    "${browser_node[@]}" tests/web/browser_test.mjs "$site" build/bin/web_expected build/songs
    "${browser_node[@]}" tests/web/screen_reader_test.mjs "$site"
    "${browser_node[@]}" tests/web/offline_test.mjs "$site"
    "${browser_node[@]}" tests/web/sound_test.mjs "$site"
    node tests/web/worklet_test.mjs "$site" build/songs
    "${browser_node[@]}" tests/web/cursor_test.mjs "$site"
    if [ $audits = yes ]; then
        "${browser_node[@]}" tests/web/audit_test.mjs "$site" "$audit_tools"
    fi
    ;;
bench)
    build_site no >&2
    install_audit_tools >&2
    "${browser_node[@]}" bench/web/web_bench.mjs "$site" --tools "$audit_tools" "${@:2}"
    ;;
screenshots)
    build_site no >&2
    "${browser_node[@]}" web/screenshots.mjs "$site" docs
    ;;
*)
    echo "usage: web/web.sh serve [PORT] | tests [--without-audits] | bench [CASES] [--against OTHER_SITE] | screenshots" >&2
    exit 2
    ;;
esac
