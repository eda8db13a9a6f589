#!/usr/bin/env bash
# The language from the system's preferred locales, as SDL reads them on Linux (its hint
# SDL_PREFERRED_LOCALES, else LANG then LANGUAGE), and --lang over them. Each case runs the menu
# and checks the log line that names the choice and the menu text of that table.
# usage: language_locale.sh CUPIDORE OUT_DIR
set -u
app=$1; out=$2
rm -rf "$out"; mkdir -p "$out"
status=0
check() {  # name, expected log text, expected menu text, then env assignments and options
  local name=$1 log=$2 text=$3; shift 3
  local envs=() opts=()
  for a in "$@"; do
    case $a in --*) opts+=("$a") ;; *=*) envs+=("$a") ;; *) opts+=("$a") ;; esac
  done
  printf 'settle\nexpect text %s\nexpect log %s\n' "$text" "$log" >"$out/$name.script"
  if ! env -u SDL_PREFERRED_LOCALES -u LANGUAGE LANG= "${envs[@]}" "$app" --headless --size 540x960 \
      --seed 7 --script "$out/$name.script" --out "$out/$name" --data "$out/$name-data" \
      --config-url http://127.0.0.1:9/quentaConfig.json --analytics-url http://127.0.0.1:9/collect \
      "${opts[@]}" >"$out/$name.txt" 2>&1; then
    echo "$name: failed"; cat "$out/$name.txt"; status=1
  fi
}
check brazil_then_english 'Language: pt (the device' 'Escolha seu teste' SDL_PREFERRED_LOCALES=pt_BR,en
check lang_variable 'Language: pt (the device' 'Escolha seu teste' LANG=pt_BR.UTF-8
check language_list 'Language: fr (the device' 'Choisis ton test' LANG=sv_SE.UTF-8 LANGUAGE=fr:en
check taiwan 'Language: us (no table' 'Pick your test' LANG=zh_TW.UTF-8
check option_beats_locale 'Language: de (requested' 'Wähle deinen Test' LANG=pt_BR.UTF-8 --lang de
check english 'Language: us (the device' 'Pick your test' LANG=en_US.UTF-8
check posix 'Language: us (the device names no locale)' 'Pick your test' LANG=C.UTF-8
exit $status
