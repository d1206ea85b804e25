#!/usr/bin/env bash
# Fresh-machine check: makes a minimal Debian 12 root with debootstrap, clones
# the repository's committed HEAD into it and runs ./test.sh there as root in a
# chroot, so that a package scripts/setup.sh forgets fails here and not on a new
# user's machine. Needs root. The root stays in build-fresh/root for a look
# after a failure; the next run starts from a new one.
set -euo pipefail
cd "$(dirname "$0")/.."
check=fresh-check
source scripts/chroot.sh

root="$work/root"
makeroot "$root"

commit=$(git rev-parse HEAD)
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
  echo "fresh-check: uncommitted changes are left out; checking $commit" >&2
git clone -q --no-hardlinks . "$root/root/quorvex"
git -C "$root/root/quorvex" checkout -q --detach "$commit"

# The host's compiler cache, if it has one, serves the root too: an object is
# taken from it only when the root's compiler and headers make the very same one,
# so a package missing from the set-up still fails the build.
cache=""
if command -v ccache >/dev/null && cachedir=$(ccache -k cache_dir) && [ -d "$cachedir" ]; then
  mountin "$root" "$cachedir" --bind "$cachedir"
  cache="export CCACHE_DIR='$cachedir' CCACHE_BASEDIR=/root CCACHE_NOHASHDIR=1;"
fi

inroot "$root" "$cache cd /root/quorvex && ./test.sh" ||
  fail "./test.sh failed on a fresh Debian 12 machine (the root is in $root)"
echo "fresh-check: ./test.sh passes on a fresh Debian 12 machine"
