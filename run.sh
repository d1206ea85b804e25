#!/usr/bin/env bash
# Sets up and builds Quorvex, then starts the window; with file arguments it
# writes their reports with the batch command instead.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
if (($#)); then
  exec build/batch/quorvex-batch "$@"
fi
exec build/shell/quorvex
