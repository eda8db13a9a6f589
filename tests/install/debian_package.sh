#!/usr/bin/env bash
# The Debian package: CPack builds it with dependencies computed from the linked libraries;
# it installs with apt-get, the installed program runs the bundled tour headless (its data in
# the user's own folder), and it removes cleanly, leaving that folder alone. Installing needs
# root and a machine where the package is not installed already; otherwise the package is
# unpacked into a temporary root and run from there.
set -eu
build="$1"
work=$(mktemp -d "${TMPDIR:-/tmp}/cupidore-deb-XXXXXX")
installed_here=0
cleanup() {
  if [ "$installed_here" -eq 1 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq --purge -o DPkg::Lock::Timeout=300 cupidore >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/pkg/cupidore_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Every library the program needs comes from a package that Depends names.
dpkg-deb -x "$deb" "$work/unpacked"
# Those it links, and those it opens on first need (named in it as sonames).
program="$work/unpacked/usr/games/cupidore"
for soname in $(objdump -p "$program" | awk '/NEEDED/ {print $2}') \
              $(strings -a "$program" | grep -xE 'lib[a-z0-9_+-]+\.so\.[0-9]+' | sort -u); do
  path=$(ldconfig -p | awk -v so="$soname" '$1 == so {print $NF; exit}')
  [ -n "$path" ] || fail "$soname is not on this machine"
  pkg=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -1 | cut -d: -f1)
  [ -n "$pkg" ] || pkg=$(dpkg -S "$path" | head -1 | cut -d: -f1)
  names=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
  grep -qxF "$pkg" <<<"$names" || fail "Depends lacks $pkg (for $soname)"
done
contents=$(dpkg-deb -c "$deb")
for f in ./usr/games/cupidore ./usr/share/cupidore/quentaConfig.json ./usr/share/applications/ \
         ./usr/share/metainfo/ ./usr/share/icons/hicolor/scalable/apps/ ./usr/share/doc/cupidore/copyright \
         ./usr/share/doc/cupidore/changelog.gz ./usr/share/man/man6/cupidore.6.gz; do
  grep -qF "$f" <<<"$contents" || fail "the package lacks $f"
done

# Debian's package checker: no error and no warning. (Its informational notes on the app's own
# fonts, kept beside it with their licences, and on hardening are read and left.)
command -v lintian >/dev/null || fail "lintian is missing (scripts/packages.sh installs it)"
lintian --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 || true
cat "$work/lintian.log"
! grep -qE '^[EW]: ' "$work/lintian.log" || fail "lintian reports errors or warnings"
echo "lintian: no errors or warnings"

tour() {  # the bundled tour, from an unrelated working folder, data in a user folder of its own
  mkdir -p "$work/home"
  (cd "$work" && HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" "$1" --headless \
     --size 540x960 --script "$2/share/cupidore/tour/tour.script" --out "$work/out" \
     --config-url http://127.0.0.1:9/x --analytics-url http://127.0.0.1:9/collect \
     --log "$work/tour.log" >/dev/null 2>&1) || { tail -20 "$work/tour.log"; fail "the tour exits $?"; }
  ls "$work/out/tour/"*.png >/dev/null 2>&1 || fail "the tour wrote no screenshots"
  [ -f "$work/home/.local/share/cupidore/rate-prompt.json" ] || fail "no user data in the user's folder"
}

installed() { dpkg-query -W -f='${Status}' cupidore 2>/dev/null | grep -q "install ok installed"; }
if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null && command -v flock >/dev/null; then
  # One such test at a time on this machine: another run may be installing or removing.
  exec 9>/run/lock/cupidore-package-test.lock
  flock 9
fi
if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null && ! installed; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=300 "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install"; }
  installed_here=1
  [ -x /usr/games/cupidore ] || fail "no /usr/games/cupidore"
  [ "$(/usr/games/cupidore --version)" = "cupidore $(dpkg-deb -f "$deb" Version)" ] || fail "the version differs"
  tour /usr/games/cupidore /usr
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq --purge -o DPkg::Lock::Timeout=300 cupidore >"$work/apt.log" 2>&1 \
    || { cat "$work/apt.log"; fail "apt-get remove"; }
  installed_here=0
  [ ! -e /usr/games/cupidore ] && [ ! -e /usr/share/cupidore ] && [ ! -e /usr/share/applications/com.example.cupidore.desktop ] \
    || fail "files are left after removal"
  [ -f "$work/home/.local/share/cupidore/rate-prompt.json" ] || fail "the removal touched the user's data"
  echo "installed with apt-get, ran the tour, removed cleanly"
else
  echo "not root, or the package is installed already: unpacked into a temporary root instead"
  dpkg-deb -x "$deb" "$work/root"
  tour "$work/root/usr/games/cupidore" "$work/root/usr"
  echo "unpacked, ran the tour"
fi
