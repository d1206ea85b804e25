#!/usr/bin/env bash
# Makes the Debian package build-package/quorvex_<version>_amd64.deb: a Release
# build for /usr in build-package/, with the Python module where Debian's
# python3 finds packages and the user guide built, made into a .deb by CPack. Prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
{
  cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DQUORVEX_PYTHON_SITE:STRING=lib/python3/dist-packages >/dev/null
  cmake --build build-package
  cmake --build build-package --target docs
  rm -f build-package/quorvex_*.deb
  (cd build-package && cpack -G DEB >/dev/null)
} >&2
ls "$PWD"/build-package/quorvex_*.deb
