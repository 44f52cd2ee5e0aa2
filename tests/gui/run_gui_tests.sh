#!/bin/sh
# Runs the in-process widget tests on a virtual display of their own, with
# no accessibility bus and no settings daemon to wait for.
#   run_gui_tests.sh <test program> [gtest options]
set -eu
unset DISPLAY WAYLAND_DISPLAY
export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
