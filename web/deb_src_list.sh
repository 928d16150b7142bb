#!/usr/bin/env bash
# Writes into PARTS the system's package sources as source-package entries
# (deb-src), from both of apt's formats: the one-line sources.list and
# sources.list.d/*.list, and the deb822 sources.list.d/*.sources.
#   deb_src_list.sh APT_ETC PARTS          (APT_ETC is /etc/apt on a system)
# Fails, saying what to add, when there is no entry at all.
set -euo pipefail
etc=$1 parts=$2
mkdir -p "$parts"

# One-line entries: "deb [options] URI SUITE COMPONENT...", comments and
# blank lines aside; each once, though written as deb and deb-src both.
one_line=()
for f in "$etc/sources.list" "$etc"/sources.list.d/*.list; do
    [ -e "$f" ] && one_line+=("$f")
done
if [ ${#one_line[@]} -gt 0 ]; then
    sed -nE 's/^[[:space:]]*deb(-src)?([[:space:]]+)/deb-src\2/p' "${one_line[@]}" |
        sed -E 's/[[:space:]]*#.*$//' | awk '!seen[$0]++' >"$parts/system.list"
    [ -s "$parts/system.list" ] || rm "$parts/system.list"
fi

# deb822 stanzas keep every field but their types.
for f in "$etc"/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$parts/$(basename "$f")"
done

if [ -z "$(ls -A "$parts")" ]; then
    codename=$( (. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}") || true)
    {
        echo "No package sources in $etc/sources.list or $etc/sources.list.d/."
        echo "Add Debian's, for example this line to $etc/sources.list:"
        echo "  deb http://deb.debian.org/debian ${codename:-stable} main"
    } >&2
    exit 1
fi
