#!/usr/bin/env bash
# A tour script, headless at three sizes (or those in $SIZES) and one seed, by a build and by a baseline build,
# with the first turn held (first_turn_hold.so) so both run on the same virtual clock; then
# every screenshot of the one beside the other's (png_same): pixel for pixel, and at the sizes
# in TOLERANT (WxH:T, default 540x960:2, where the smaller density set is drawn) within a mean
# channel difference of T. The script's paths are taken from the source tree that holds it
# (two folders above it).
# usage: bench/startup/tour_compare.sh BUILD_DIR NEW_BINARY NEW_ASSETS BASE_BINARY BASE_ASSETS \
#            TOUR_SCRIPT WORKDIR
set -eu
build=$(realpath "$1"); new=$(realpath "$2"); newAssets=$(realpath "$3")
base=$(realpath "$4"); baseAssets=$(realpath "$5"); tour=$(realpath "$6"); work=$(realpath -m "$7")
hold=$build/bench/startup/first_turn_hold.so
rm -rf "$work"; mkdir -p "$work"
cd "$(dirname "$tour")/../.."
for size in ${SIZES:-540x960 1080x1920 768x1024}; do
  for which in new base; do
    if [ $which = new ]; then bin=$new; assets=$newAssets; else bin=$base; assets=$baseAssets; fi
    LD_PRELOAD=$hold "$bin" --headless --size $size --seed 7 --assets "$assets" --script "$tour" \
      --out "$work/$which/$size" --data "$work/data-$which-$size" \
      --config-url http://127.0.0.1:9/quentaConfig.json >"$work/$which-$size.log" 2>&1 ||
      echo "$which $size: exit status $? (see $work/$which-$size.log)"
  done
done
tolerant=${TOLERANT-540x960:2}
status=0
for size in 540x960 1080x1920 768x1024; do
  pairs=()
  while IFS= read -r f; do pairs+=("$work/base/$size/$f" "$work/new/$size/$f"); done \
    < <(cd "$work/base/$size" && find . -name '*.png' | sort)
  options=()
  for t in $tolerant; do [ "${t%%:*}" = $size ] && options=(--tolerance "${t#*:}"); done
  echo "$size:"
  "$build/bench/startup/png_same" "${options[@]}" "${pairs[@]}" || status=1
done
exit $status
