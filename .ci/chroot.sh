# Sourced by the Debian release checks: a minimal Debian chroot made with
# debootstrap from the mirror this machine's apt uses, with /proc, /sys and
# a /dev of its own mounted while it is in use and unmounted on every way
# out. Needs root.

chroot_dir=""
chroot_mounts=()
chroot_ca=()

# The Debian mirror apt here uses; Debian's own redirector when none is named.
chroot_mirror() {
    local uri
    uri=$( (grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}'
            grep -hs '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list |
                awk '{print $2}') | grep -m1 -E '/debian/?$' || true)
    echo "${uri:-http://deb.debian.org/debian}"
}

chroot_unmount() {
    local i
    [ -n "$chroot_dir" ] || return 0
    # Whatever the checks left running inside (a display server, a shell in
    # a pseudo-terminal) would keep the mounts busy.
    for p in /proc/[0-9]*; do
        [ "$(readlink "$p/root" 2>/dev/null)" = "$chroot_dir" ] && kill -9 "${p#/proc/}" 2>/dev/null
    done
    for ((i = ${#chroot_mounts[@]} - 1; i >= 0; i--)); do
        umount "${chroot_mounts[i]}" 2>/dev/null || umount -l "${chroot_mounts[i]}" || true
    done
    chroot_mounts=()
}

chroot_mount() { # chroot_mount TARGET MOUNT-ARGUMENTS...
    local target=$chroot_dir/$1
    shift
    mkdir -p "$target"
    mount "$@" "$target"
    chroot_mounts+=("$target")
}

# chroot_make DIR SUITE: DIR made a minimal SUITE system, unless already whole.
chroot_make() {
    local dir=$1 suite=$2
    [ -e "$dir/.made" ] && return 0
    if ! command -v debootstrap >/dev/null; then
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq debootstrap >&2
    fi
    rm -rf "$dir"
    mkdir -p "$dir"
    echo "== debootstrap $suite into $dir" >&2
    debootstrap --variant=minbase "$suite" "$dir" "$(chroot_mirror)" >"$dir.debootstrap.log" 2>&1 || {
        tail -30 "$dir.debootstrap.log" >&2
        return 1
    }
    touch "$dir/.made"
}

# chroot_open DIR SUITE [fresh]: makes DIR a SUITE system and mounts what
# programs inside need. DIR is kept from one run to the next; with "fresh" it
# is made anew each time, copied from an untouched one in base/SUITE beside it.
chroot_open() {
    chroot_dir=$(mkdir -p "$1" && cd "$1" && pwd)
    local suite=$2
    trap chroot_unmount EXIT
    trap 'exit 130' INT TERM HUP
    if [ "${3:-}" = fresh ]; then
        local base
        base=$(dirname "$chroot_dir")/base/$suite
        chroot_make "$base" "$suite" || return 1
        # Never remove a tree something is still mounted in (a run cut short).
        if grep -q " $chroot_dir/" /proc/mounts; then
            echo "$chroot_dir still has file systems mounted in it" >&2
            return 1
        fi
        rm -rf "$chroot_dir"
        cp -a "$base" "$chroot_dir"
    else
        chroot_make "$chroot_dir" "$suite" || return 1
    fi
    cp /etc/resolv.conf "$chroot_dir/etc/resolv.conf"
    # The certificates this machine trusts, for what fetches over HTTPS inside
    # (npm): where a site's proxy signs with a certificate of its own, the
    # chroot's fresh Debian bundle alone would refuse it.
    chroot_ca=()
    if [ -s /etc/ssl/certs/ca-certificates.crt ]; then
        cp /etc/ssl/certs/ca-certificates.crt "$chroot_dir/etc/host-ca-certificates.crt"
        chroot_ca=(NODE_EXTRA_CA_CERTS=/etc/host-ca-certificates.crt)
    fi
    chroot_mount proc -t proc proc
    chroot_mount sys -t sysfs sysfs
    chroot_make_dev
    return 0
}

# A /dev of the chroot's own, never the machine's bound in: a run cut short
# leaves its mounts behind, and removing the tree then would remove the
# machine's device nodes with it.
chroot_make_dev() {
    local name major minor
    chroot_mount dev -t tmpfs -o mode=755,nosuid tmpfs
    while read -r name major minor; do
        mknod -m 666 "$chroot_dir/dev/$name" c "$major" "$minor"
    done <<'NODES'
null 1 3
zero 1 5
full 1 7
random 1 8
urandom 1 9
tty 5 0
NODES
    chroot_mount dev/pts -t devpts -o newinstance,ptmxmode=0666,mode=620,gid=5 devpts
    ln -s pts/ptmx "$chroot_dir/dev/ptmx"
    chroot_mount dev/shm -t tmpfs -o mode=1777,nosuid,nodev tmpfs
    ln -s /proc/self/fd "$chroot_dir/dev/fd"
    ln -s /proc/self/fd/0 "$chroot_dir/dev/stdin"
    ln -s /proc/self/fd/1 "$chroot_dir/dev/stdout"
    ln -s /proc/self/fd/2 "$chroot_dir/dev/stderr"
}

# chroot_run COMMAND...: runs COMMAND inside, in a clean environment, with
# no standard input.
chroot_run() {
    chroot "$chroot_dir" /usr/bin/env -i HOME=/root LANG=C.UTF-8 CI=true "${chroot_ca[@]}" \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@" </dev/null
}

# chroot_run_offline COMMAND...: the same without a network, only loopback.
# Display servers inside then cannot meet the machine's own: X's abstract
# sockets belong to the network namespace, not to the file system.
chroot_run_offline() {
    unshare --net bash -c 'ip link set lo up && "$@"' chroot_run_offline chroot "$chroot_dir" \
        /usr/bin/env -i HOME=/root LANG=C.UTF-8 CI=true "${chroot_ca[@]}" \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@" </dev/null
}

# chroot_copy_tree SOURCE TARGET: the checkout's files (tracked and new ones,
# no build output) into TARGET inside the chroot.
chroot_copy_tree() {
    local source=$1 target=$chroot_dir/$2
    rm -rf "$target"
    mkdir -p "$target"
    if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        (cd "$source" && git ls-files -z --cached --others --exclude-standard |
            tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$target"
    else
        tar -C "$source" --exclude='./build*' -cf - . | tar -xf - -C "$target"
    fi
}
