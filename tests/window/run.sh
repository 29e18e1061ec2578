#!/usr/bin/env bash
# The game in a real window under Xvfb, driven by mouse clicks and keys as a
# player would: the Tavik tile, Spin, a hold of Spin for auto-spin, Escape
# back to the lobby. After each step a screenshot of the window must show the
# expected screen: not black, not the screen before, and closer to the
# expected screen than to any other, the references being the same screens
# drawn by the game's own headless screenshots. The console must show no
# error. Runs once on each renderer path: the one the game picks (SDL's
# software renderer without a GPU) and SDL's OpenGL renderer.
set -u
bin=$(realpath "${1:?usage: run.sh path/to/morvane}")
W=1280 H=720
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "${WINDOW_TEST_KEEP:-}" ] && echo "window: files kept in $work" || rm -rf "$work"
}
trap cleanup EXIT

for tool in Xvfb xdotool import compare convert; do
  command -v $tool >/dev/null || { echo "window: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done

# A free display number, chosen by the server itself.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 ${W}x${H}x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(cat "$work/display")

# The references: the lobby and the Tavik board as the headless game draws them.
"$bin" --headless --size ${W}x${H} --seed 1 --script - >"$work/ref.txt" 2>&1 <<SCRIPT
advance 1000
screenshot $work/ref-lobby.png
tap SceneBoardTavik
advance 1500
screenshot $work/ref-board.png
SCRIPT
[ -s "$work/ref-board.png" ] || { echo "window: no reference screenshots"; cat "$work/ref.txt"; exit 1; }

# Mean brightness (0..1) of a picture, and the distance (RMSE, 0..1) of two.
brightness() { convert "$1" -colorspace Gray -format '%[fx:mean]' info:; }
distance() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed -E 's/.*\((.*)\).*/\1/'; }
less() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

failed=0
# An unknown first screen is refused at start (usage, exit 2), before a
# window opens or a profile is written, rather than leaving a black window.
mkdir "$work/refused"
timeout 10 "$bin" --scene SceneNowhere --profile-dir "$work/refused" >"$work/refused.txt" 2>&1
code=$?
if [ $code -ne 2 ] || ! grep -qx "morvane: unknown scene: SceneNowhere" "$work/refused.txt" ||
   ! grep -q "^Usage: morvane" "$work/refused.txt" || [ -n "$(ls -A "$work/refused")" ]; then
  echo "window: --scene SceneNowhere was not refused (exit $code)"; cat "$work/refused.txt"; failed=1
else
  echo "window unknown scene: ok"
fi
check() { # check NAME SHOT EXPECTED OTHER PREVIOUS
  local name=$1 shot=$2 want=$3 other=$4 prev=$5 b dw do dp
  b=$(brightness "$shot")
  dw=$(distance "$shot" "$want")
  do=$(distance "$shot" "$other")
  dp=$( [ -n "$prev" ] && distance "$shot" "$prev" || echo 1)
  if less "$b" 0.05; then echo "  $name: black screen (brightness $b)"; return 1; fi
  if ! less "$dw" "$do"; then echo "  $name: not the expected screen (distance $dw, to the other $do)"; return 1; fi
  if less "$dp" 0.02; then echo "  $name: still the screen before (distance $dp)"; return 1; fi
  return 0
}

for path in ${WINDOW_TEST_PATHS:-auto opengl}; do
  profile=$(mktemp -d -p "$work")
  log="$work/console-$path.txt"
  if [ $path = auto ]; then unset SDL_RENDER_DRIVER; else export SDL_RENDER_DRIVER=$path; fi
  "$bin" --size ${W}x${H} --seed 1 --profile-dir "$profile" >"$log" 2>&1 &
  game=$!
  ok=1
  win=$(timeout 10 xdotool search --sync --onlyvisible --name "Morvane Casino" | head -n 1)
  if [ -z "$win" ]; then
    echo "  no window"; ok=0
  else
    click() { xdotool mousemove --window "$win" "$1" "$2" click 1; }
    shot() { import -window root "$work/$1-$path.png"; }
    sleep 1.5; shot lobby
    check lobby "$work/lobby-$path.png" "$work/ref-lobby.png" "$work/ref-board.png" "" || ok=0
    click $((W / 2)) $((H * 45 / 100))  # the Tavik tile, centred
    sleep 1.5; shot board
    check "Tavik tile" "$work/board-$path.png" "$work/ref-board.png" "$work/ref-lobby.png" "$work/lobby-$path.png" || ok=0
    click $((W * 93 / 100)) $((H * 86 / 100))  # Spin
    sleep 0.7; shot spin
    check Spin "$work/spin-$path.png" "$work/ref-board.png" "$work/ref-lobby.png" "$work/board-$path.png" || ok=0
    # Held until auto-spin starts (a hold while a round still ends does nothing).
    spin_x=$((W * 93 / 100)) spin_y=$((H * 86 / 100))
    # A first player's first round is a long forced win: up to 15 s.
    for _ in $(seq 8); do
      xdotool mousemove --window "$win" $spin_x $spin_y; xdotool mousedown 1
      sleep 1.3; xdotool mouseup 1
      grep -qx "auto spin is on" "$log" && break
      sleep 0.7
    done
    sleep 0.7; shot auto
    grep -qx "auto spin is on" "$log" || { echo "  auto-spin did not start"; ok=0; }
    check "auto-spin" "$work/auto-$path.png" "$work/ref-board.png" "$work/ref-lobby.png" "$work/spin-$path.png" || ok=0
    click $spin_x $spin_y  # the auto-spin marker stops it
    # While the reels turn Escape may wait: pressed until the lobby shows.
    for _ in 1 2 3 4 5 6 7 8; do
      xdotool key --window "$win" Escape; sleep 1.0; shot back
      less "$(distance "$work/back-$path.png" "$work/ref-lobby.png")" \
           "$(distance "$work/back-$path.png" "$work/ref-board.png")" && break
    done
    check Escape "$work/back-$path.png" "$work/ref-lobby.png" "$work/ref-board.png" "$work/auto-$path.png" || ok=0
  fi
  kill "$game" 2>/dev/null; wait "$game" 2>/dev/null
  # No error on the console (the sound library's own complaints about a
  # missing sound card aside: it writes them in pieces from the device's
  # thread, so a piece can land on a line of the game's own).
  if grep -v -E '^ALSA lib |snd_[a-z_]+ returned error' "$log" | grep -iE 'error|missing|not saved|unreadable|no renderer|no window|no display'; then
    echo "  console error above"; ok=0
  fi
  if [ $ok -eq 1 ]; then echo "window $path: ok"; else echo "window $path: FAILED"; cat "$log"; failed=1; fi
done
exit $failed
