#!/bin/sh
# Times the real window on a virtual display in a desktop of its own: a
# private runtime directory and session bus here, Xvfb and openbox started
# by the benchmark. Options go to bench/window/window_bench.py (--help).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
runtime=$(mktemp -d /tmp/halvenor-window-bench-runtime.XXXXXX)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
unset NO_AT_BRIDGE DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY
export GNOME_ACCESSIBILITY=1 GTK_A11Y=atk
dbus-run-session -- /usr/bin/python3 "$root/bench/window/window_bench.py" "$@" </dev/null
