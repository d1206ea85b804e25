#!/usr/bin/env bash
# Builds the libFuzzer target in build-fuzz/ (clang, ASan + UBSan) and runs it.
#   scripts/fuzz.sh            replays fuzz/corpus once
#   scripts/fuzz.sh SECONDS    fuzzes for SECONDS on one core; new inputs go to
#                              build-fuzz/corpus, findings to build-fuzz/findings
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh: clang++ not found (scripts/setup.sh installs it)" >&2
  exit 1
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQUORVEX_GUI=OFF -DQUORVEX_SANITIZE=ON -DQUORVEX_FUZZ=ON >/dev/null
cmake --build build-fuzz --target quorvex_fuzz -j1
fuzzer=build-fuzz/fuzz/quorvex_fuzz
if (($# == 0)); then
  exec "$fuzzer" -runs=0 fuzz/corpus
fi
mkdir -p build-fuzz/corpus build-fuzz/findings
# Records cost milliseconds each under the sanitizers: keep inputs short, and
# call anything slower than ten seconds a hang.
exec "$fuzzer" -max_len=4096 -timeout=10 -rss_limit_mb=2048 -max_total_time="$1" \
  -artifact_prefix=build-fuzz/findings/ -print_final_stats=1 \
  build-fuzz/corpus fuzz/corpus
