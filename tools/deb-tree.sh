# shellcheck shell=bash
# Sourced by package-deb.sh and test-deb.sh: a throwaway Debian root of a given release,
# an overlay over a minimal debootstrap tree kept in the cache folder, with its downloaded
# packages kept there too. The caller runs as root in a private mount namespace, so that
# every mount made here ends with it.
#
#   deb_tree_cache                     the cache folder ($VORLAN_CACHE or ~/.cache/vorlan)
#   deb_tree_pristine RELEASE LOG      makes CACHE/RELEASE-minbase once (debootstrap output
#                                      into LOG); false when debootstrap fails
#   deb_tree_mount RELEASE ROOTFS WORK mounts the overlay on ROOTFS (WORK holds its upper
#                                      layer), /proc, /dev, /sys and the package cache, and
#                                      sets up apt for RELEASE from the machine's mirror
#   deb_tree_umount ROOTFS             ends what runs in ROOTFS and unmounts it

deb_tree_cache() {
    echo "${VORLAN_CACHE:-$HOME/.cache/vorlan}"
}

# The machine's Debian mirror and its security archive, as configured here.
deb_tree_mirror() {
    local mirror
    mirror="$(awk '/^URIs:/ && $2 !~ /security/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null)"
    [ -n "$mirror" ] || mirror="$(awk '/^deb / && $3 !~ /security/ { print $2; exit }' /etc/apt/sources.list 2>/dev/null)"
    echo "${mirror:-http://deb.debian.org/debian}"
}
deb_tree_security_mirror() {
    local mirror
    mirror="$(awk '/^URIs:/ && $2 ~ /security/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null)"
    [ -n "$mirror" ] || mirror="$(awk '/^deb / && $3 ~ /security/ { print $2; exit }' /etc/apt/sources.list 2>/dev/null)"
    echo "${mirror:-http://deb.debian.org/debian-security}"
}

deb_tree_pristine() {
    local release="$1" log="$2" pristine begin
    pristine="$(deb_tree_cache)/$release-minbase"
    [ -d "$pristine" ] && return 0
    command -v debootstrap >/dev/null || apt-get install -y -qq --no-install-recommends debootstrap >>"$log" 2>&1
    echo "creating $pristine with debootstrap --variant=minbase $release (once; later runs reuse it)"
    begin=$SECONDS
    rm -rf "$pristine.tmp"
    mkdir -p "$(dirname "$pristine")"
    if debootstrap --variant=minbase "$release" "$pristine.tmp" "$(deb_tree_mirror)" >>"$log" 2>&1; then
        mv "$pristine.tmp" "$pristine"
        echo "   debootstrap took $(( SECONDS - begin )) s"
    else
        tail -20 "$log"
        return 1
    fi
}

deb_tree_mount() {
    local release="$1" rootfs="$2" work="$3" pristine archives
    pristine="$(deb_tree_cache)/$release-minbase"
    archives="$(deb_tree_cache)/$release-archives"
    mkdir -p "$rootfs" "$work/upper" "$work/overlay-work" "$archives"
    if ! mount -t overlay overlay -o "lowerdir=$pristine,upperdir=$work/upper,workdir=$work/overlay-work" "$rootfs"; then
        echo "   no overlay here: copying the pristine tree"
        cp -a "$pristine/." "$rootfs/"
    fi
    mount -t proc proc "$rootfs/proc"
    mount --rbind /dev "$rootfs/dev" && mount --make-rslave "$rootfs/dev"
    mount --rbind /sys "$rootfs/sys" && mount --make-rslave "$rootfs/sys"
    # Downloaded packages are kept for the next run.
    mount --bind "$archives" "$rootfs/var/cache/apt/archives"
    rm -f "$rootfs/etc/apt/sources.list"
    cat >"$rootfs/etc/apt/sources.list.d/debian.sources" <<END
Types: deb
URIs: $(deb_tree_mirror)
Suites: $release $release-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $(deb_tree_security_mirror)
Suites: $release-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
END
    # A dated mirror (a snapshot) serves Release files past their validity.
    echo 'Acquire::Check-Valid-Until "false";' >"$rootfs/etc/apt/apt.conf.d/99vorlan-test"
    cp /etc/resolv.conf "$rootfs/etc/resolv.conf"
    # A root thrown away after the run needs no flushing to disk at each file, nor a manual
    # index that man-db rebuilds after every package (man finds pages without it).
    echo force-unsafe-io >"$rootfs/etc/dpkg/dpkg.cfg.d/vorlan-test"
    echo "man-db man-db/auto-update boolean false" | chroot "$rootfs" debconf-set-selections
}

deb_tree_umount() {
    local rootfs="$1" pid
    # What was started inside the root holds its mounts.
    for pid in /proc/[0-9]*; do
        [ "$(readlink "$pid/root" 2>/dev/null)" = "$rootfs" ] && kill "${pid#/proc/}" 2>/dev/null
    done
    sleep 1
    umount -R "$rootfs" 2>/dev/null
}
