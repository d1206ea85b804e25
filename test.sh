#!/usr/bin/env bash
# Sets up and builds Quorvex, then runs the whole test suite (window tests on
# Qt's offscreen platform).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j2
