# Shared by the fresh-machine and package checks (sourced, not run): a
# minimal Debian 12 root made with debootstrap, with /proc, /sys, /dev and
# /dev/shm mounted privately inside it and unmounted on every exit. Needs root.
# The caller sets `check` (its name, for messages) before sourcing.

fail() {
  echo "$check: $*" >&2
  exit 1
}

[ "$(id -u)" -eq 0 ] || fail "cannot make a chroot: needs root (run it with sudo)"
export PATH="$PATH:/usr/sbin:/sbin"
if ! command -v debootstrap >/dev/null; then
  { apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends debootstrap; } ||
    fail "cannot make a chroot: debootstrap is missing and could not be installed"
fi

work="$PWD/build-fresh"
mirror="http://deb.debian.org/debian"
# debootstrap's own archive of the base packages, kept between runs; after a
# month it is fetched again, so that a root stays what a new machine gets.
debs="$work/bookworm-minbase.tgz"
mkdir -p "$work"

mounted=()
unmountall() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" || umount -l "${mounted[i]}" || echo "$check: could not unmount ${mounted[i]}" >&2
  done
  mounted=()
}
trap unmountall EXIT

# mountin ROOT DIR MOUNT-ARGUMENTS: mounts at DIR inside ROOT, private, so that
# no mount below it reaches the host's own tree.
mountin() {
  local target="$1$2"
  shift 2
  mkdir -p "$target"
  mount "$@" "$target" || fail "cannot make a chroot: mount $* $target was refused"
  mounted+=("$target")
  mount --make-private "$target"
}

# makeroot ROOT: a new Debian 12 minbase root at ROOT, with the system's
# file systems mounted and the host's resolver, ready for chroot.
makeroot() {
  local root="$1"
  if [ -e "$root" ]; then
    # Removing a root with /dev still mounted in it would remove the host's devices.
    if findmnt -rn -o TARGET | grep -qF "$root/"; then fail "file systems are still mounted under $root"; fi
    rm -rf --one-file-system "$root"
  fi
  if [ ! -f "$debs" ] || [ -n "$(find "$debs" -mtime +30)" ]; then
    rm -rf "$work/download"
    debootstrap --variant=minbase --make-tarball="$debs.part" bookworm "$work/download" "$mirror" ||
      fail "debootstrap could not fetch Debian 12's base packages from $mirror"
    mv "$debs.part" "$debs"
    rm -rf "$work/download"
  fi
  debootstrap --variant=minbase --unpack-tarball="$debs" bookworm "$root" "$mirror" ||
    fail "debootstrap could not make a Debian 12 root in $root"
  mountin "$root" /proc -t proc proc
  mountin "$root" /sys --bind /sys
  mountin "$root" /dev --bind /dev
  mountin "$root" /dev/pts --bind /dev/pts
  mountin "$root" /dev/shm -t tmpfs tmpfs
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  # The host's way out, as its resolver above: certificate authorities it adds
  # (a proxy's), which a root's ca-certificates takes up when it is installed,
  # and npm's settings that name them.
  if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
    mkdir -p "$root/usr/local/share/ca-certificates" "$root/etc/ssl/certs"
    cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
    cp /etc/ssl/certs/ca-certificates.crt "$root/etc/ssl/certs/"
  fi
  for npmrc in /etc/npmrc /usr/etc/npmrc; do
    if [ -f "$npmrc" ]; then mkdir -p "$root${npmrc%/*}" && cp "$npmrc" "$root$npmrc"; fi
  done
  # localhost as every installed Debian names it (debootstrap writes no
  # /etc/hosts): a browser driver is reached there.
  printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' > "$root/etc/hosts"
  chroot "$root" /bin/true || fail "cannot make a chroot: chroot into $root was refused"
}

# inroot ROOT COMMAND: runs the bash COMMAND as root in ROOT, with a clean environment.
inroot() {
  chroot "$1" /usr/bin/env -i HOME=/root LANG=C.UTF-8 PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c "$2"
}
