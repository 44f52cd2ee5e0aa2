#!/usr/bin/env bash
# Configures and builds the program (and its tests) in ./build.
#   build.sh [--preset NAME] [configure options]
# NAME is one of CMakePresets.json's configure and build presets that build
# in ./build: "default" (the default) or "tests".
set -euo pipefail
cd "$(dirname "$0")/.."
preset=default
if [[ "${1:-}" == "--preset" ]]; then
  preset="${2:?--preset needs a name}"
  shift 2
fi
cmake --preset "$preset" "$@"
cmake --build --preset "$preset" --parallel "$(nproc)"
