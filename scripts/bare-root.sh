# Bare Debian roots for the checks that need a system as a new user has it: made with debootstrap
# (minbase), kept between runs in a cache outside the tree. Sourced; every function needs root.
#   bare_root RELEASE DIR    a fresh bare root of RELEASE in DIR, from the cached base
#   kept_root RELEASE        the cached root of RELEASE that keeps what is installed into it
#   root_mount DIR           DIR a mount of its own (so that programs in it can mount and
#                            unshare as on a system), with /proc, /dev/pts and /dev/shm
#   root_end DIR             ends what still runs in DIR and takes its mounts away
# The caller runs in a mount namespace of its own (root_namespace), so no mount outlives it.

ORVANTA_DEBIAN_MIRROR="${ORVANTA_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
ORVANTA_ROOT_CACHE="${ORVANTA_ROOT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvanta/roots}"

# root_namespace "$0" "$@": runs the calling script again in a mount namespace of its own.
root_namespace() {
    if [ -z "${ORVANTA_IN_NAMESPACE:-}" ]; then
        exec env ORVANTA_IN_NAMESPACE=1 unshare --mount --propagation private -- "$@"
    fi
}

# The base packages of RELEASE, downloaded once.
root_base_tarball() {
    local release="$1" tarball="$ORVANTA_ROOT_CACHE/$1-minbase.tgz"
    if [ ! -s "$tarball" ]; then
        mkdir -p "$ORVANTA_ROOT_CACHE"
        local scratch
        scratch="$(mktemp -d)"
        echo "== debootstrap: downloading Debian $release's base into $tarball" >&2
        if ! debootstrap --variant=minbase --make-tarball="$tarball.new" "$release" "$scratch/root" \
            "$ORVANTA_DEBIAN_MIRROR" >"$scratch/log" 2>&1; then
            echo "debootstrap could not fetch $release's base: $(tail -3 "$scratch/log")" >&2
            rm -rf "$scratch" "$tarball.new"
            return 1
        fi
        mv "$tarball.new" "$tarball"
        rm -rf "$scratch"
    fi
    printf '%s\n' "$tarball"
}

bare_root() {
    local release="$1" dir="$2" tarball log
    tarball="$(root_base_tarball "$release")"
    mkdir -p "$dir"
    log="$(mktemp)"
    if ! debootstrap --variant=minbase --unpack-tarball="$tarball" "$release" "$dir" \
        "$ORVANTA_DEBIAN_MIRROR" >"$log" 2>&1; then
        echo "debootstrap failed for $release: $(tail -3 "$log")" >&2
        rm -f "$log"
        return 1
    fi
    rm -f "$log"
    # A throw-away root needs no durable writes.
    echo force-unsafe-io >"$dir/etc/dpkg/dpkg.cfg.d/unsafe-io"
    cp /etc/resolv.conf "$dir/etc/resolv.conf"
    # Packages downloaded before for the same release spare the mirror: the host's, and the kept
    # root's.
    local archives=("$ORVANTA_ROOT_CACHE/$release/var/cache/apt/archives")
    if [ "$(. /etc/os-release && echo "${VERSION_CODENAME:-}")" = "$release" ]; then
        archives+=(/var/cache/apt/archives)
    fi
    for archive in "${archives[@]}"; do
        [ -d "$archive" ] || continue
        # Linked where both are on one mount, copied where not.
        find "$archive" -maxdepth 1 -name '*.deb' -exec cp -l -n -t "$dir/var/cache/apt/archives/" {} + 2>/dev/null ||
            find "$archive" -maxdepth 1 -name '*.deb' -exec cp -n -t "$dir/var/cache/apt/archives/" {} + ||
            true
    done
}

kept_root() {
    local release="$1" dir="$ORVANTA_ROOT_CACHE/$1"
    if [ ! -f "$dir/.complete" ]; then
        rm -rf --one-file-system "$dir"
        bare_root "$release" "$dir" >&2
        touch "$dir/.complete"
    fi
    cp /etc/resolv.conf "$dir/etc/resolv.conf"
    printf '%s\n' "$dir"
}

root_mount() {
    local dir="$1"
    mount --bind "$dir" "$dir"
    mount -t proc proc "$dir/proc"
    mkdir -p "$dir/dev/pts" "$dir/dev/shm"
    mount -t devpts -o newinstance,ptmxmode=0666 devpts "$dir/dev/pts"
    mount -t tmpfs -o mode=1777 tmpfs "$dir/dev/shm"
}

root_end() {
    local dir
    dir="$(readlink -f "$1")"
    for proc in /proc/[0-9]*; do
        if [ "$(readlink "$proc/root" 2>/dev/null)" = "$dir" ]; then
            kill -KILL "${proc#/proc/}" 2>/dev/null || true
        fi
    done
    umount -R "$dir" 2>/dev/null || true
}

# in_root DIR COMMAND...: COMMAND as root in DIR, with a clean environment.
in_root() {
    local dir="$1"
    shift
    chroot "$dir" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
        LANG=C.UTF-8 "$@"
}
