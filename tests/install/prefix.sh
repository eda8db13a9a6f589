#!/usr/bin/env bash
# `cmake --install` into a prefix lays out the usual tree; the installed program finds its
# install folder from its own place after the whole prefix was moved, from any working
# folder; --assets still overrides; a file missing from the install folder is named, exit 1.
set -eu
build="$1"; source_dir="$2"; id="$3"
work=$(mktemp -d "${TMPDIR:-/tmp}/cupidore-prefix-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for f in bin/cupidore share/cupidore/quentaConfig.json share/cupidore/fonts/FredokaOne-Regular.ttf \
         share/cupidore/permanentassets/1x/permanentassets-0.png share/cupidore/permanentassets/3x/permanentassets-7.png share/cupidore/tour/tour.script \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/48x48/apps/$id.png \
         share/icons/hicolor/256x256/apps/$id.png share/doc/cupidore/copyright share/doc/cupidore/OFL.txt; do
  [ -f "$work/prefix/$f" ] || fail "$f is not installed"
done

mv "$work/prefix" "$work/moved"
printf 'settle\nexpect text Pick your test\nscreenshot menu.png\n' > "$work/menu.script"
run() {
  (cd / && "$work/moved/bin/cupidore" --headless --size 540x960 --script "$work/menu.script" \
     --out "$work/out" --data "$work/data" --config-url http://127.0.0.1:9/x \
     --analytics-url http://127.0.0.1:9/collect "$@")
}
run >/dev/null 2>&1 || fail "the moved prefix does not run (exit $?)"
[ -s "$work/out/menu.png" ] || fail "no screenshot"

rm "$work/moved/share/cupidore/fonts/FredokaOne-Regular.ttf"
set +e
err=$(run 2>&1 >/dev/null); status=$?
set -e
[ "$status" -eq 1 ] || fail "a missing font exits $status"
grep -q "FredokaOne-Regular.ttf" <<<"$err" || fail "the missing file is not named: $err"
run --assets "$source_dir/assets" >/dev/null 2>&1 || fail "--assets does not override"
echo "installed, moved, run; --assets overrides; a missing file is named"
