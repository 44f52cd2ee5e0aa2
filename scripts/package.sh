#!/usr/bin/env bash
# Builds the Debian package build-package/halvenor_<version>_<arch>.deb:
# a Release build for /usr with Debian's hardening flags, stripped by CPack.
# Install it with: sudo apt-get install ./build-package/halvenor_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh --for-package
# The "package" preset compiles and links with these flags.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
cmake --preset package
cmake --build --preset package --parallel "$(nproc)"
cpack --preset package
ls -l build-package/halvenor_*.deb
# Debian's package checker: errors fail the build, warnings are shown.
lintian build-package/halvenor_*.deb
