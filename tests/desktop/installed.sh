# Sourced by the desktop tests: a temporary folder ($work, removed on exit) holding the
# build installed under DESTDIR ($work/root, prefix /usr) and a copy of the probes
# ($probes: the checkout may sit in a folder other users cannot enter), and a private X
# server ($display) of the given size, stopped on exit.
#   installed_on_display BUILD_DIR SCREEN_SIZE
work=""
xserver=""
cleanup() {
    [ -n "$xserver" ] && kill "$xserver" 2>/dev/null && wait "$xserver" 2>/dev/null
    [ -n "$work" ] && rm -rf "$work"
}
trap cleanup EXIT

installed_on_display() {
    local build="$1" size="$2"
    work="$(mktemp -d)"
    # Other users (the settings programs run as nobody) read the installed tree.
    chmod 755 "$work"
    if ! DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
        cat "$work/install.log"
        echo "FAIL: install"
        exit 1
    fi
    probes="$work/probes"
    mkdir "$probes"
    cp "$here"/*.py "$probes/"
    chmod -R a+rX "$work/root" "$probes"

    exec 3<> "$work/display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xserver=$!
    display=""
    for _ in $(seq 100); do
        display="$(head -n1 "$work/display" 2>/dev/null)"
        [ -n "$display" ] && break
        sleep 0.1
    done
    [ -n "$display" ] || { cat "$work/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
    exec 3>&-
}
