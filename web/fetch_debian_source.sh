#!/usr/bin/env bash
# Fetches Debian source packages into DEST without touching the machine's own
# package configuration: a private deb-src list made from the system's entries.
#   fetch_debian_source.sh DEST PACKAGE...
set -euo pipefail
dest=$1
shift
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
apt_dir=$dest/apt
mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/parts/$(basename "$f")"
done
if [ -z "$(ls "$apt_dir/parts")" ]; then
    echo "no Debian package sources in /etc/apt/sources.list.d" >&2
    exit 1
fi
apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/parts"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
          -o APT::Sandbox::User=root)
apt-get "${apt_opts[@]}" update -qq
cd "$dest"
for p in "$@"; do
    if ! ls -d "$dest/$p"-*/ >/dev/null 2>&1; then
        apt-get "${apt_opts[@]}" source -qq --download-only "$p"
        dsc=$(ls "$dest/$p"_*.dsc | head -1)
        dpkg-source -x --no-check "$dsc" >/dev/null
    fi
done
