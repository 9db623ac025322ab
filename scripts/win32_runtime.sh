#!/usr/bin/env bash
# The 32-bit runtime: runs the shipped (PE32) quelbrook.exe on a Debian 12 machine whose kernel
# refuses 32-bit Linux programs. Debian's 64-bit Wine runs natively; Wine's 32-bit half comes from
# Debian's i386 packages, unpacked (never installed) into $BUILD/win32-runtime/root, and runs under
# the qemu-i386 of Debian's bookworm-backports qemu-user (unpacked into $BUILD/win32-runtime/qemu),
# registered through binfmt_misc. Nothing 32-bit is installed system-wide and the `wine` command is
# unchanged; the runtime has a Wine prefix of its own. Sourced (it sources common.sh when that has
# not been):
#   qb_win32_runtime   makes what is missing (from nothing 2 to 7 minutes, then well under a
#                      second) and sets QB_WIN32_WINE (the loader to start programs with, 64-bit or
#                      32-bit) and QB_WIN32_ENV (the environment it needs, as NAME=value words)
#   qb_win32_use       the same, and exports that environment into the calling shell
# The Debian package it needs on the host (libz-mingw-w64) comes from deps.sh.

[ -n "${QB_ROOT:-}" ] || source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
QB_WIN32_DIR="$BUILD/win32-runtime"
QB_WIN32_ROOT="$QB_WIN32_DIR/root"
QB_WIN32_PREFIX="$QB_WIN32_DIR/wineprefix"
# The system's own wineserver serves both halves: a 32-bit one would run emulated.
QB_WIN32_SERVER=/usr/lib/wine/wineserver64
# Wine's 32-bit half and the i386 libraries it loads that the package dependencies leave out.
QB_WIN32_PACKAGES=(wine32 libwine libxrender1 libxrandr2 libxi6 libxcursor1 libxfixes3 libxinerama1
  libxcomposite1 libgnutls30 libdbus-1-3 libxxf86vm1)
# The emulator: bookworm's qemu 7.2 crashes now and then in the middle of a 32-bit Wine program, and
# takes MAP_FIXED_NOREPLACE as a mere hint (a minute of CPU for every process start). Only this one
# package comes from the backports suite; its qemu-i386 is a static binary.
QB_WIN32_QEMU_PACKAGE=qemu-user
QB_WIN32_QEMU_VERSION='1:10.0.2+ds-2+deb13u1~bpo12+1'
QB_WIN32_QEMU_SOURCE="deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg]"
QB_WIN32_QEMU_SOURCE+=" ${QB_DEBIAN_MIRROR:-http://deb.debian.org/debian} bookworm-backports main"
QB_WIN32_QEMU="$QB_WIN32_DIR/qemu/qemu-i386"

qb_win32_sudo() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# The emulator, fetched with an apt state of our own whose only source is the backports suite: the
# host's apt never learns of that suite, and nothing else of it is fetched. The pinned version, or
# the suite's own when the archive has moved on (said so). Sets QB_WIN32_QEMU_FETCHED.
qb_win32_fetch_qemu() {
  local apt="$QB_WIN32_DIR/apt-backports" stamp="$QB_WIN32_DIR/qemu/requested" version
  QB_WIN32_QEMU_FETCHED=""
  [ -x "$QB_WIN32_QEMU" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$QB_WIN32_QEMU_VERSION" ] && return 0
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d"
  echo "$QB_WIN32_QEMU_SOURCE" >"$apt/sources.list"
  local opts=(-q -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Sandbox::User=root
    -o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts="$apt/sources.list.d"
    -o APT::Architectures::=amd64)
  echo "Fetching the emulator ($QB_WIN32_QEMU_PACKAGE from bookworm-backports) ..."
  timeout -k 10 600 apt-get "${opts[@]}" update >"$apt/update.log" 2>&1 || { cat "$apt/update.log" >&2; return 1; }
  local versions
  versions=$(apt-cache "${opts[@]}" madison "$QB_WIN32_QEMU_PACKAGE" | awk -F' *[|] *' '{print $2}')
  if grep -qxF -- "$QB_WIN32_QEMU_VERSION" <<<"$versions"; then
    version="$QB_WIN32_QEMU_VERSION"
  else
    version=$(head -1 <<<"$versions")
    [ -n "$version" ] || { echo "bookworm-backports has no $QB_WIN32_QEMU_PACKAGE" >&2; return 1; }
    echo "$QB_WIN32_QEMU_PACKAGE $QB_WIN32_QEMU_VERSION is no longer in bookworm-backports; taking $version"
  fi
  local debs="$apt/debs" unpacked="$QB_WIN32_DIR/qemu.unpacked"
  rm -rf "$debs" "$unpacked"
  mkdir -p "$debs" "$(dirname "$QB_WIN32_QEMU")"
  (cd "$debs" && timeout -k 10 900 apt-get "${opts[@]}" download "$QB_WIN32_QEMU_PACKAGE=$version" \
    >"$apt/download.log" 2>&1) || { cat "$apt/download.log" >&2; return 1; }
  dpkg -x "$debs"/*.deb "$unpacked" && [ -x "$unpacked/usr/bin/qemu-i386" ] || return 1
  # A new file, not the old one written over: a registration holds the file it was made with.
  mv -f "$unpacked/usr/bin/qemu-i386" "$QB_WIN32_QEMU" || return 1
  rm -rf "$debs" "$unpacked"
  echo "$QB_WIN32_QEMU_VERSION" >"$stamp"
  "$QB_WIN32_QEMU" --version | head -1
  QB_WIN32_QEMU_FETCHED=1
}

# Whether a binfmt_misc entry serves programs with our emulator: enabled, opened at registration
# (F) and the same bytes as ours (another checkout's copy of the same emulator will do).
qb_win32_binfmt_ours() {  # entry
  local interpreter
  interpreter=$(sed -n 's/^interpreter //p' "$1")
  grep -qx enabled "$1" && grep -q '^flags: .*F' "$1" && cmp -s "$interpreter" "$QB_WIN32_QEMU"
}

# i386 ELF programs go to our qemu-i386 (the kernel would refuse them). The F flag opens the
# emulator now, so it also serves programs started from inside the private root. A registration of
# the same programs to any other interpreter (an earlier emulator, the host's qemu-user-static, one
# that binfmt-support made at boot) is replaced, every time: the newest registration would win.
qb_win32_binfmt() {
  local dir=/proc/sys/fs/binfmt_misc entry="/proc/sys/fs/binfmt_misc/qemu-i386" e
  mountpoint -q "$dir" || qb_win32_sudo mount -t binfmt_misc binfmt_misc "$dir" || return 1
  if [ -n "${QB_WIN32_QEMU_FETCHED:-}" ] || [ ! -e "$entry" ] || ! qb_win32_binfmt_ours "$entry"; then
    if [ -e "$entry" ]; then
      echo "Replacing the binfmt_misc entry qemu-i386 ($(sed -n 's/^interpreter //p' "$entry")) with $QB_WIN32_QEMU"
      echo -1 | qb_win32_sudo tee "$entry" >/dev/null || return 1
    else
      echo "Registering $QB_WIN32_QEMU for 32-bit programs (binfmt_misc)"
    fi
    local magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
    local mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
    echo ":qemu-i386:M::$magic:$mask:$QB_WIN32_QEMU:POF" | qb_win32_sudo tee "$dir/register" >/dev/null || return 1
  fi
  # An entry of another name for the same programs wins when it is the newer one: none may stay.
  local ours
  ours=$(grep -E '^(offset|magic) ' "$entry")
  for e in "$dir"/*; do
    case "${e##*/}" in register | status | qemu-i386) continue ;; esac
    [ "$(grep -E '^(offset|magic) ' "$e")" = "$ours" ] || continue
    echo "Removing the binfmt_misc entry ${e##*/} ($(sed -n 's/^interpreter //p' "$e")): it takes the same programs"
    echo -1 | qb_win32_sudo tee "$e" >/dev/null || return 1
  done
  qb_win32_binfmt_ours "$entry"
}

# The i386 packages, resolved against what the host has (host packages of any architecture that
# satisfy a dependency are left out) and downloaded with apt's state kept in our own folder: the
# host's dpkg never learns the i386 architecture. Each apt step has a time limit (a stuck mirror).
qb_win32_download() {  # folder for the .deb files
  local apt="$QB_WIN32_DIR/apt" version
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$1"
  local opts=(-q -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Sandbox::User=root
    -o APT::Architectures::=amd64 -o APT::Architectures::=i386)
  timeout -k 10 600 apt-get "${opts[@]}" update >"$apt/update.log" 2>&1 || { cat "$apt/update.log" >&2; return 1; }
  # The 32-bit half must be the very version of the host's 64-bit Wine: both talk to one wineserver.
  version=$(dpkg-query -W -f='${Version}' wine64) || return 1
  local want=() p
  for p in "${QB_WIN32_PACKAGES[@]}"; do
    case "$p" in wine32 | libwine) want+=("$p:i386=$version") ;; *) want+=("$p:i386") ;; esac
  done
  timeout -k 10 300 apt-get "${opts[@]}" install -s --no-install-recommends "${want[@]}" >"$apt/plan.log" 2>&1 ||
    { cat "$apt/plan.log" >&2; return 1; }
  mapfile -t want < <(awk '/^Inst / && $2 ~ /:i386$/ {print $2}' "$apt/plan.log")
  [ ${#want[@]} -gt 0 ] || { echo "no i386 packages planned" >&2; return 1; }
  (cd "$1" && timeout -k 10 900 apt-get "${opts[@]}" download "${want[@]}" >"$apt/download.log" 2>&1) ||
    { cat "$apt/download.log" >&2; return 1; }
}

# Unpacks the packages and does by hand what their install scripts would have done.
qb_win32_make_root() {
  local debs="$QB_WIN32_DIR/debs" new="$QB_WIN32_ROOT.new" f
  echo "Making the private i386 root in $QB_WIN32_ROOT (Debian packages, unpacked) ..."
  ls "$debs"/wine32_*_i386.deb >/dev/null 2>&1 || qb_win32_download "$debs" || return 1
  rm -rf "$new"
  mkdir -p "$new"
  for f in "$debs"/*.deb; do dpkg -x "$f" "$new" || return 1; done
  # libwine's install script turns the MinGW zlib1.dll into Wine's builtin copy (user32.dll needs
  # it): the same bytes with Wine's builtin signature over the end of the DOS stub.
  local in=/usr/i686-w64-mingw32/lib/zlib1.dll out="$new/usr/lib/i386-linux-gnu/wine/i386-windows/zlib1.dll"
  [ -f "$in" ] || { echo "$in is missing (libz-mingw-w64, from scripts/deps.sh)" >&2; return 1; }
  { head -c 64 "$in"; printf 'Wine builtin DLL'; head -c 16 /dev/zero; tail -c +97 "$in"; } >"$out" || return 1
  # An index of our own, or the i386 loader would read the host's and take its /lib32 libc.
  echo 'include /etc/ld.so.conf.d/*.conf' >"$new/etc/ld.so.conf"
  ldconfig -r "$new" || return 1
  # wine64 starts a PE32 program through the `wine` beside it: a copy of the host's wine64 in the
  # root finds our 32-bit loader there, and its own 64-bit half through this link.
  mkdir -p "$new/usr/lib/x86_64-linux-gnu"
  ln -sfn /usr/lib/x86_64-linux-gnu/wine "$new/usr/lib/x86_64-linux-gnu/wine"
  rm -rf "$QB_WIN32_ROOT"  # a root left half-made
  mv "$new" "$QB_WIN32_ROOT"
}

qb_win32_runtime() {
  qb_win32_fetch_qemu || { echo "cannot fetch the emulator (qemu-i386)" >&2; return 1; }
  qb_win32_binfmt || { echo "cannot register $QB_WIN32_QEMU with binfmt_misc" >&2; return 1; }
  [ -x "$QB_WIN32_ROOT/usr/lib/wine/wine" ] || qb_win32_make_root || return 1
  cmp -s /usr/lib/wine/wine64 "$QB_WIN32_ROOT/usr/lib/wine/wine64" ||
    cp -f /usr/lib/wine/wine64 "$QB_WIN32_ROOT/usr/lib/wine/wine64" || return 1
  # Wine's own fonts are the host's fonts-wine: a package for all architectures is not unpacked,
  # and the 32-bit half looks for them beside itself.
  local fonts="$QB_WIN32_ROOT/usr/share/wine/fonts"
  if [ ! -L "$fonts" ]; then
    rm -rf "$fonts" && ln -s /usr/share/wine/fonts "$fonts" || return 1
  fi
  # A root made for qemu 7.2 preloaded a library into every 32-bit process; qemu 10 needs none.
  rm -f "$QB_WIN32_ROOT/etc/ld.so.preload" "$QB_WIN32_ROOT/usr/lib/qemu_noreplace.so"

  QB_WIN32_WINE="$QB_WIN32_ROOT/usr/lib/wine/wine64"
  QB_WIN32_ENV=(QEMU_LD_PREFIX="$QB_WIN32_ROOT" WINEPREFIX="$QB_WIN32_PREFIX" WINEARCH=win64
    WINESERVER="$QB_WIN32_SERVER" WINEDEBUG="$WINEDEBUG" WINEDLLOVERRIDES="$WINEDLLOVERRIDES")
  # The prefix: 64-bit with its 32-bit (syswow64) half, which runs emulated the first time.
  if [ ! -f "$QB_WIN32_PREFIX/.qb-ready" ]; then
    echo "Creating the 32-bit runtime's Wine prefix in $QB_WIN32_PREFIX (a few minutes) ..."
    rm -rf "$QB_WIN32_PREFIX"
    mkdir -p "$QB_WIN32_PREFIX"
    env "${QB_WIN32_ENV[@]}" timeout -k 10 900 "$QB_WIN32_WINE" wineboot -i >"$QB_WIN32_DIR/wineboot.log" 2>&1
    env "${QB_WIN32_ENV[@]}" timeout -k 10 120 "$QB_WIN32_SERVER" -w
    [ -f "$QB_WIN32_PREFIX/system.reg" ] && [ -f "$QB_WIN32_PREFIX/drive_c/windows/syswow64/kernel32.dll" ] ||
      { echo "the prefix was not made (see $QB_WIN32_DIR/wineboot.log)" >&2; return 1; }
    touch "$QB_WIN32_PREFIX/.qb-ready"
  fi
}

qb_win32_use() {
  qb_win32_runtime || return 1
  export "${QB_WIN32_ENV[@]}"
  export WINE="$QB_WIN32_WINE"
}

# Run as a script: only the set-up.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -uo pipefail
  qb_win32_runtime && echo "The 32-bit runtime is ready in $QB_WIN32_DIR"
fi
