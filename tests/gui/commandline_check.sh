#!/usr/bin/env bash
# The window started with a file, as a file manager opens one with it: the
# file runs at once and its report, beside it, is the golden one; a name
# starting with a dash is refused with how to give it.
# Arguments: the window's program, the source folder.
set -euo pipefail
window=$1 source=$2
dir=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$dir"' EXIT
cp "$source/examples/worked_example.txt" "$dir/"
QT_QPA_PLATFORM=offscreen "$window" "$dir/worked_example.txt" &
pid=$!
for _ in $(seq 300); do
  [ -f "$dir/worked_example_o.txt" ] && break
  sleep 0.1
done
cmp "$dir/worked_example_o.txt" "$source/examples/worked_example_o.txt"
[ "$(QT_QPA_PLATFORM=offscreen "$window" --version 2>/dev/null)" = "Quorvex $(cat "$source/CMakeLists.txt" |
  sed -n 's/^project(Quorvex VERSION \([0-9.]*\).*/\1/p')" ]
# A file name that starts with a dash is taken for options: the message says what to do.
if QT_QPA_PLATFORM=offscreen "$window" -x.csv 2>"$dir/err"; then exit 1; fi
grep -q -- "Put -- before a file name that starts with -" "$dir/err"
