#!/usr/bin/env bash
# Sets up and builds Quorvex and its page, then runs the whole test suite
# (window tests on Qt's offscreen platform, the page in headless Chromium); then the core's tests again, built with
# AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/, which replay
# the fuzz corpora too; then checks that the fuzz targets build and take their corpora.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/web.sh >/dev/null
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j2

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEX_GUI=OFF -DQUORVEX_SANITIZE=ON >/dev/null
cmake --build build-asan
ctest --test-dir build-asan --output-on-failure -j2

scripts/fuzz.sh
