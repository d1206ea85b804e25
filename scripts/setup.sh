#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: installs the Debian packages the build
# needs (only those missing) and configures and builds a Release build in build/.
# All its output goes to standard error, so that `./run.sh FILE` prints only
# the batch command's own output on standard output.
set -euo pipefail
exec >&2

# Qt Charts' CMake package needs Qt OpenGL's development files, which
# --no-install-recommends leaves out.
packages=(
  cmake ninja-build g++ pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev libgl-dev
  fonts-freefont-ttf fonts-liberation2
  libtbb-dev libcli11-dev libzip-dev libpugixml-dev libexpat1-dev libssl-dev nlohmann-json3-dev libfmt-dev
  python3 python3-dev pybind11-dev python3-pybind11
  python3-numpy python3-pandas python3-pytest python3-dask python3-distributed python3-matplotlib python3-openpyxl
  python3-venv python3-setuptools python3-wheel
  clang libclang-rt-14-dev
  help2man desktop-file-utils appstream dpkg-dev
  python3-sphinx python3-myst-parser furo python3-sphinxcontrib.programoutput libjs-mathjax
)
# The page (scripts/web.sh): Debian's emscripten, the acorn its optimiser
# needs, and npm for the libraries the page ships, where Node.js came without it.
packages+=(emscripten node-acorn)
command -v npm >/dev/null || packages+=(npm)
# The browser the guide's equations and the page are checked in; where the system has no
# Chromium (some architectures), that test is skipped and says so.
browser=(chromium chromium-driver python3-selenium)

missingof() {
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}
mapfile -t missing < <(missingof "${packages[@]}" "${browser[@]}")
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q
  mapfile -t missing < <(missingof "${packages[@]}")
  ((${#missing[@]} == 0)) || DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${browser[@]}" ||
    echo "No Chromium for this system: the guide's equations will not be checked in a browser"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build
