#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz/ (clang, ASan + UBSan) and runs them:
# quorvex_fuzz takes any bytes as a composition file through a whole run,
# quorvex_fuzz_text any bytes as text a user types (a target, a file name),
# quorvex_fuzz_table any bytes as a spreadsheet (CSV, or the parts of an xlsx).
#   scripts/fuzz.sh                        replays fuzz/corpus, corpus-text and
#                                          corpus-table once
#   scripts/fuzz.sh SECONDS [text|table]   fuzzes whole runs (or typed text, or
#                                          spreadsheets) for SECONDS on one core;
#                                          new inputs go to build-fuzz/corpus (or
#                                          corpus-text, corpus-table), findings to
#                                          build-fuzz/findings
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh: clang++ not found (scripts/setup.sh installs it)" >&2
  exit 1
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQUORVEX_GUI=OFF -DQUORVEX_SANITIZE=ON -DQUORVEX_FUZZ=ON >/dev/null
cmake --build build-fuzz --target quorvex_fuzz quorvex_fuzz_text quorvex_fuzz_table -j1
if (($# == 0)); then
  build-fuzz/fuzz/quorvex_fuzz -runs=0 fuzz/corpus
  build-fuzz/fuzz/quorvex_fuzz_text -runs=0 fuzz/corpus-text
  exec build-fuzz/fuzz/quorvex_fuzz_table -runs=0 fuzz/corpus-table
fi
if [ "${2:-run}" = text ]; then
  fuzzer=build-fuzz/fuzz/quorvex_fuzz_text corpus=corpus-text maxlen=4096
elif [ "${2:-run}" = table ]; then
  # Long enough for rows that reach far columns and shared strings used often.
  fuzzer=build-fuzz/fuzz/quorvex_fuzz_table corpus=corpus-table maxlen=16384
else
  # Records cost milliseconds each under the sanitizers; long enough for
  # titles past the spreadsheet's cut.
  fuzzer=build-fuzz/fuzz/quorvex_fuzz corpus=corpus maxlen=8192
fi
mkdir -p "build-fuzz/$corpus" build-fuzz/findings
# -len_control=0: inputs may grow to max_len at once, not only by small steps
# from the longest seed. One process: one core. Anything slower than ten
# seconds is a hang, anything past 256 MB (the sanitizers' share included) a
# file whose memory grows out of proportion to its size.
exec "$fuzzer" -max_len="$maxlen" -len_control=0 -timeout=10 -rss_limit_mb=256 -max_total_time="$1" \
  -artifact_prefix=build-fuzz/findings/ -print_final_stats=1 \
  "build-fuzz/$corpus" "fuzz/$corpus"
