#!/usr/bin/env bash
# SIGINT and SIGTERM end the app as the window's close does: promptly, with status 0.
set -u
# Job control: background jobs keep SIGINT (a non-interactive shell would make them ignore it).
set -m
app="$1"
work=$(mktemp -d "${TMPDIR:-/tmp}/cupidore-signal-XXXXXX")
trap 'rm -rf "$work"' EXIT
for sig in INT TERM; do
  log="$work/$sig.log"
  "$app" --headless --size 540x960 --data "$work/data" --config-url http://127.0.0.1:9/x \
    --analytics-url http://127.0.0.1:9/collect --log "$log" >/dev/null 2>&1 &
  pid=$!
  # Wait until the app is running (its first log line comes after the device opened).
  for _ in $(seq 100); do
    grep -q "LANGUAGE MODEL BOOTSTRAP" "$log" 2>/dev/null && break
    sleep 0.1
  done
  kill -s "$sig" "$pid"
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "SIG$sig: the app did not end"
    kill -9 "$pid"
    exit 1
  fi
  wait "$pid"
  status=$?
  if [ "$status" -ne 0 ]; then
    echo "SIG$sig: exit status $status"
    exit 1
  fi
done
echo "both signals end the app"
