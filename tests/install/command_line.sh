#!/usr/bin/env bash
# The program's own options: --help names the options and the script commands, --version the
# version that the package carries (and analytics and the rate prompt report), both exit 0;
# a user data folder that cannot be written leaves the app running, said once in the log.
set -eu
app="$1"; version="$2"
work=$(mktemp -d "${TMPDIR:-/tmp}/cupidore-cli-XXXXXX")
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

help=$("$app" --help) || fail "--help exits $?"
for word in --headless --script --assets --data --version "wait S" settle "tap X Y" "expect text" \
            "lifecycle deactivate"; do
  grep -qF -- "$word" <<<"$help" || fail "--help does not mention $word"
done
[ "$("$app" --version)" = "cupidore $version" ] || fail "--version says '$("$app" --version)', not $version"

# Missing and impossible to make (its parent is a file), and present but not writable.
touch "$work/a-file"
unwritable="/proc/self"
if [ "$(id -u)" -ne 0 ]; then
  mkdir "$work/read-only"; chmod 555 "$work/read-only"; unwritable="$work/read-only"
fi
printf 'settle\nwait 1\ntap nameBtn\nwait 1.2\nexpect screen ScreenList_Name\n' > "$work/run.script"
for data in "$work/a-file/data" "$unwritable"; do
  "$app" --headless --size 540x960 --script "$work/run.script" --data "$data" \
    --config-url http://127.0.0.1:9/x --analytics-url http://127.0.0.1:9/collect \
    --log "$work/run.log" >/dev/null 2>&1 || fail "with --data $data the app exits $?"
  n=$(grep -c "cannot be written" "$work/run.log" || true)
  [ "$n" -eq 1 ] || fail "with --data $data the log says $n times that nothing is kept"
  if grep -q "cannot write" "$work/run.log"; then fail "each write failure is logged again"; fi
done
echo "help, version and an unwritable data folder: fine"
