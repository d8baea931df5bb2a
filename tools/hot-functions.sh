#!/usr/bin/env bash
# Writes app/hot-functions.txt: the program's functions that typing into the editor runs, the most work first, which
# the build lays out together at the front of the program's code (see the top CMakeLists.txt).
#
#   tools/hot-functions.sh [build-folder]        (default: build)
#
# Runs the built program under Valgrind's callgrind on a virtual display of its own (Xvfb with openbox, driven by
# xdotool), with a private home and default settings, on a one-line page and on a page of many lines, and records
# only the keys: letters, Enter, Backspace, Delete, the arrows, Home and End, each typed alone as a person does.
# Needs valgrind, Xvfb, openbox, xdotool and python3. Run it again when the typing path changed much: a name the
# list holds that the code no longer has is passed over, a function it lacks is laid out as before.
set -euo pipefail
source_tree="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-build}" && pwd)"
program="$build/bin/zubquillon"
[ -x "$program" ] || { echo "no program at $program: build it first" >&2; exit 1; }
for tool in valgrind callgrind_control Xvfb openbox xdotool python3; do
  command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zubq-hot.XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do
    [ "$p" -gt 1 ] && kill -9 "$p" 2>/dev/null || true
  done
  pkill -9 -f "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1360x850x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1
DISPLAY=$display openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

mkdir -p "$work/home" "$work/runtime" "$work/registry" "$work/temp"
chmod 700 "$work/runtime"
printf 'ZUB Quillon registry hive 1\n[Software\\Palvane\\ZUB Quillon v4]\n"FirstTimeAfterInstall"=dword:00000000\nend\n' \
  >"$work/registry/HKCU.reg"
corpus="$source_tree/tests/corpus/html/valgrind-cg-manual.html"
printf '<html><head><meta charset="utf-8"><title>Typing</title></head><body></body></html>\n' >"$work/line.html"
cp "$corpus" "$work/page.html"

# Profiles the keys typed into Page (after Moves bring the caret to the place) into $work/profile-Name.*.
profile() {
  local name=$1 page=$2 moves=$3
  HOME=$work/home XDG_RUNTIME_DIR=$work/runtime ZUBQ_REGISTRY_DIR=$work/registry ZUBQ_TEMP=$work/temp DISPLAY=$display \
    valgrind --tool=callgrind --instr-atstart=no --demangle=no --callgrind-out-file="$work/profile-$name.%p" \
    "$program" "$page" >"$work/valgrind-$name.txt" 2>&1 &
  local pid=$!
  pids+=($pid)
  local window=""
  for _ in $(seq 120); do
    window=$(DISPLAY=$display xdotool search --onlyvisible --name "$(basename "$page")" 2>/dev/null | tail -1 || true)
    [ -n "$window" ] && break
    sleep 1
  done
  [ -n "$window" ] || { echo "the program did not show $page" >&2; exit 1; }
  sleep 8
  DISPLAY=$display xdotool windowactivate --sync "$window"
  sleep 1
  # Warm-up: every glyph and state a key meets is made once before the keys that count.
  DISPLAY=$display xdotool key --delay 150 $moves $(printf 'x %.0s' $(seq 1 30)) Return BackSpace
  sleep 6  # the caret stops blinking: no blink is recorded
  callgrind_control -i on "$pid" >/dev/null
  for key in x y z x y Return BackSpace Delete Left Right Up Down End Home x x; do
    DISPLAY=$display xdotool key "$key"
    sleep 0.4
  done
  callgrind_control -i off "$pid" >/dev/null
  callgrind_control -d "$pid" >/dev/null
  sleep 1
  kill -9 "$pid" 2>/dev/null || true
}

profile line "$work/line.html" ""
profile page "$work/page.html" "ctrl+Home Down Down Down Down Down Down Down Down Down Down End"
python3 "$source_tree/tools/hot_functions.py" "$work"/profile-line.*.1 "$work"/profile-page.*.1 \
  >"$source_tree/app/hot-functions.txt"
echo "wrote $(wc -l <"$source_tree/app/hot-functions.txt") names to app/hot-functions.txt"
