#!/usr/bin/env bash
# Package check: installs the Debian package in a new minimal Debian 12 root
# (the fresh-machine check's base archive), its dependencies from Debian, and
# uses it as a user would, outside any source tree: the batch command on the
# installed example gives the golden report byte for byte, the system Python
# imports the module and computes, the man page renders, the window tells its
# version offscreen; then removing the package leaves no file of it behind.
# Needs root; takes the package made by scripts/package.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
check=package-check
started=$SECONDS
deb=$(scripts/package.sh)
source scripts/chroot.sh

root="$work/package-root"
makeroot "$root"
cp "$deb" "$root/root/"
inroot "$root" "$(cat <<'CHECK'
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
cd /root
apt-get update -q >/dev/null
# man to read the page with, as any desktop has it.
apt-get install -y -q --no-install-recommends man-db >/dev/null
apt-get install -y -q --no-install-recommends ./quorvex_*.deb >/dev/null
# Used as a user uses it: not as root, in a folder of the user's.
useradd --create-home petrologist
runuser -u petrologist -- /bin/bash -euo pipefail -c "$(cat <<'USER'
cd ~
cp /usr/share/doc/quorvex/examples/worked_example.txt .
[ "$(quorvex-batch worked_example.txt)" = worked_example_o.txt ]
cmp worked_example_o.txt /usr/share/doc/quorvex/examples/worked_example_o.txt

version=$(quorvex-batch --version)
/usr/bin/python3 - "$version" <<'PY'
import sys
import quorvex
assert "quorvex-batch " + quorvex.__version__ == sys.argv[1], (quorvex.__version__, sys.argv[1])
table = quorvex.compute(quorvex.read("worked_example.txt"))
# The MORB glass's own log fO2, as its report prints it.
own = table[table["row"] == "own"].iloc[0]
assert f"{own['logfO2']:.3f}" == "-7.109", own
PY
man -P cat quorvex-batch | grep -q -- "--target"
man -P cat quorvex | grep -q -- "--version"
[ "$(QT_QPA_PLATFORM=offscreen quorvex --version 2>/dev/null)" = "Quorvex ${version#quorvex-batch }" ]
USER
)"
[ -f /usr/share/applications/org.quorvex.Quorvex.desktop ]
[ -f /usr/share/icons/hicolor/scalable/apps/org.quorvex.Quorvex.svg ]

dpkg -L quorvex > /tmp/packagefiles
apt-get remove -y -q quorvex >/dev/null
left=$(while read -r path; do [ -f "$path" ] && echo "$path"; done < /tmp/packagefiles; \
       find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /tmp -o -path /root -o -path /home -o -path /var/lib/dpkg \
              -o -path /var/cache/apt -o -path /var/lib/apt \) -prune -o -iname '*quorvex*' -print)
[ -z "$left" ] || { echo "left behind after apt-get remove:"; echo "$left"; exit 1; }
CHECK
)" || fail "the package failed its check (the root is in $root)"
echo "package-check: $(basename "$deb") installs, works and leaves nothing behind ($((SECONDS - started)) s)"
