#!/usr/bin/env bash
# The configuration end to end against a real HTTP server on loopback: the shipped file
# starts the services (the banner shows on the first screen), then the remote copy is read;
# with the local file broken nothing starts, but the remote copy is still fetched.
set -eu
app="$1"; source_dir="$2"; work="$3"
rm -rf "$work"; mkdir -p "$work/www" "$work/broken"
cp "$source_dir/assets/quentaConfig.json" "$work/www/quentaConfig.json"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/www" 2> "$work/server.log" &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/quentaConfig.json')" 2>/dev/null && break
  sleep 0.1
done
url="http://127.0.0.1:$port/quentaConfig.json"

cat > "$work/good.script" <<'SCRIPT'
wait 0.5
settle
wait 1
settle
expect log Quenta json successfully parsed!
expect log apiManagerInitialised
expect log is adData loaded from url : true
expect text TEST AD · AdMob banner
SCRIPT
"$app" --headless --size 540x960 --config-url "$url" --script "$work/good.script" --log "$work/good.log" --data "$work/data"

# A broken local file: "not success", no service starts, the remote copy is still fetched.
cp -r "$source_dir/assets/fonts" "$source_dir/assets/permanentassets" "$work/broken/"
echo '{"cupidoreplus": [' > "$work/broken/quentaConfig.json"
requests_before=$(grep -c "GET /quentaConfig.json" "$work/server.log" || true)
cat > "$work/broken.script" <<'SCRIPT'
wait 0.5
settle
wait 1
settle
expect log not success
expect no-text TEST AD · AdMob banner
SCRIPT
"$app" --headless --size 540x960 --assets "$work/broken" --config-url "$url" --script "$work/broken.script" \
  --log "$work/broken.log" --data "$work/data"
if grep -q "apiManagerInitialised" "$work/broken.log"; then
  echo "the hub initialised from a broken file"; exit 1
fi
requests_after=$(grep -c "GET /quentaConfig.json" "$work/server.log" || true)
if [ "$requests_after" -le "$requests_before" ]; then
  echo "the remote copy was not fetched"; exit 1
fi
echo "remote configuration: ok"
