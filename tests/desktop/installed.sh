# Sourced by the desktop tests: a temporary folder ($work, removed on exit) holding the
# build installed under DESTDIR ($work/root, prefix /usr) and a copy of the probes
# ($probes: the checkout may sit in a folder other users cannot enter), and a private X
# server ($display, its number) of the given size, stopped on exit.
#   installed_on_display BUILD_DIR SCREEN_SIZE
# The X server helper is found from this file's own place, wherever the sourcing script
# and the current folder are.
# shellcheck source=../xserver.sh
. "$(dirname "${BASH_SOURCE[0]}")/../xserver.sh"
# shellcheck source=../checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
work=""
# shellcheck disable=SC2016 # evaluated on exit
at_exit '[ -z "$work" ] || rm -rf "$work"'
at_exit stop_xservers

installed_on_display() {
    local build="$1" size="$2"
    work="$(mktemp -d)"
    # Other users (the settings programs run as nobody) read the installed tree.
    chmod 755 "$work"
    if ! DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
        cat "$work/install.log"
        fail "install"
        exit 1
    fi
    probes="$work/probes"
    mkdir "$probes"
    cp "$here"/*.py "$probes/"
    chmod -R a+rX "$work/root" "$probes"

    # Without -noreset: the server resets when a run's last client is gone, so what one
    # run's programs left on it (properties of the root window) does not reach the next.
    if ! start_xserver "$work" Xvfb -screen 0 "${size}x24" -nolisten tcp 2>&1; then
        fail "Xvfb did not start"
        exit 1
    fi
    display=${xserver_display#:}
}
