#!/usr/bin/env bash
# Builds the core and its unit tests with AddressSanitizer (leaks included)
# and UndefinedBehaviorSanitizer in ./build-asan and runs the tests there.
# Any sanitizer report stops the test at once and fails this script.
set -euo pipefail
cd "$(dirname "$0")/.."

# The flags, and the sanitizers' options for the tests, are the "sanitize"
# presets' (CMakePresets.json).
cmake --preset sanitize "$@"
cmake --build --preset sanitize --parallel "$(nproc)"
ctest --preset sanitize --parallel "$(nproc)"
