#!/bin/sh
# Times the command line (--export-csv and --report) at a large list beside
# cat of its data file; no display needed. Options go to bench/cli_bench.py
# (--help).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
exec /usr/bin/python3 "$root/bench/cli_bench.py" "$@" </dev/null
