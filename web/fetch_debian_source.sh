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
rm -rf "$apt_dir/parts"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
"$(dirname "$0")/deb_src_list.sh" /etc/apt "$apt_dir/parts"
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
