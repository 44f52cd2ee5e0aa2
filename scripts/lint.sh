#!/usr/bin/env bash
# Static checks. Fails on any difference from .clang-format in the
# project's sources (build folders left out; no git needed, so a release
# tarball is checked as well), on any clang-tidy finding (.clang-tidy) and on
# any error cppcheck finds, in the program (core and front end), its tests,
# the benchmark and the fuzz targets; on any finding of flake8 (.flake8) in
# the Python of the end-to-end tests, the benchmarks and the scripts, and of
# the shell scripts' checker. clang-tidy takes the compile commands of a
# configured ./build (scripts/build.sh with the tests).
set -euo pipefail
cd "$(dirname "$0")/.."

analysed_dirs=(src tests/afx tests/unit tests/storage tests/gui support bench fuzz)

echo "== clang-format"
find . \( -path './build*' -o -path './.git' \) -prune -o -type f \( -name '*.h' -o -name '*.cpp' \) \
     -print0 | xargs -0 clang-format --dry-run --Werror

echo "== flake8"
flake8 tests/e2e bench scripts

echo "== shellcheck"
find . \( -path './build*' -o -path './.git' \) -prune -o -type f -name '*.sh' -print0 |
  xargs -0 shellcheck packaging/halvenor-launcher.in

echo "== clang-tidy"
database=build/compile_commands.json
if [[ ! -f $database ]]; then
  echo "$database is missing: configure ./build first (scripts/build.sh)" >&2
  exit 1
fi
# The files are analysed a few at a time (scripts/tidy-units.py); a group
# that does not compile as one unit is analysed file by file.
units=build/tidy
mapfile -t groups < <(python3 scripts/tidy-units.py "$database" "$units")
if ((${#groups[@]} == 0)); then
  echo "no sources found in $database" >&2
  exit 1
fi
for wanted in src/wx tests/unit tests/gui fuzz; do
  if ! printf '%s\n' "${groups[@]}" | grep -q "$PWD/$wanted/"; then
    echo "no sources of $wanted in $database: configure ./build with the tests" >&2
    exit 1
  fi
done
tidy_group() {
  local unit=${1%%$'\t'*} files=${1#*$'\t'} output status=0
  output=$(clang-tidy -p "$units" --quiet "$unit" 2>&1) || status=$?
  if ((status != 0)) && grep -q 'clang-diagnostic-error' <<<"$output"; then
    echo "$unit does not compile as one unit: its files one by one" >&2
    # shellcheck disable=SC2086
    printf '%s\0' $files | xargs -0 -n1 clang-tidy -p build --quiet
    return
  fi
  [[ -z $output ]] || grep -v ' warnings\? generated\.$' <<<"$output" || true
  return "$status"
}
export -f tidy_group
export units
echo "${#groups[@]} groups"
# The single quotes are meant: the inner shell expands its own "$1".
# shellcheck disable=SC2016
printf '%s\0' "${groups[@]}" | xargs -0 -n1 -P2 bash -c 'tidy_group "$1"' _

echo "== cppcheck"
# Its library files teach it the test and toolkit macros (TEST_F, wxDECLARE_*).
cppcheck --quiet --error-exitcode=1 --inline-suppr --std=c++20 --language=c++ -j2 \
         --library=googletest --library=wxwidgets --library=gtk \
         -I src -I src/wx -I build/src/generated -I tests/unit -I support \
         "${analysed_dirs[@]}"
