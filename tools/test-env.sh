# Sourced by the test scripts: the environment the tests need, whatever the caller's.
#
# A UTF-8 locale: Wine maps Windows file names to Unix ones through the locale's
# character set, so under the POSIX locale a non-ASCII name cannot be made; the Qt
# tools and the toolkit's build expect one too. C.UTF-8 is built into Debian's C library.
export LANG=C.UTF-8
export LC_ALL=C.UTF-8
unset LANGUAGE

# A private mount namespace (unshare --propagation private) needs / to be a mount
# point: it is one on a machine and in a container, not in a plain chroot. True when it
# is; otherwise says what to do and returns false.
can_make_private_mounts()
{
    mountpoint -q / && return 0
    echo "/ is not a mount point (a plain chroot?), so no private mount namespace can be made here;" >&2
    echo "bind-mount the tree onto itself before entering it: mount --bind DIR DIR" >&2
    return 1
}
