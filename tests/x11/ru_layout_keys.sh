#!/usr/bin/env bash
# Under a real X server with the Russian layout active: Ctrl+C, Ctrl+A, the bar's letter keys
# and the F-keys must reach the oscilloscope's chart, bar and panel exactly as under a Latin
# layout. Starts rizud under Xvfb with "ru,us", types Cyrillic key symbols with xdotool and
# reads the program's key trace (RIZUD_KEY_TRACE). Exit 77 (skipped) without the X tools.
set -euo pipefail

rizud=${1:?usage: ru_layout_keys.sh path/to/rizud}
for tool in Xvfb xdotool setxkbmap; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is not installed (scripts/install-deps installs xvfb, xdotool and x11-xkb-utils)"
        exit 77
    fi
done

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own: Xvfb picks a free number and writes it to the pipe. Without -noreset
# the server drops the layout as soon as setxkbmap, its only client, disconnects.
exec 3<> <(:)
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
read -r -t 20 display <&3 || true
exec 3>&-
if [ -z "$display" ]; then
    echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1
fi
export DISPLAY=":$display"
setxkbmap -layout ru,us
setxkbmap -query | grep -q '^layout: *ru,us' || { echo "FAIL: layout not set"; exit 1; }

mkdir -p "$work/home"
RIZUD_HOME="$work/home" RIZUD_KEY_TRACE=1 QT_QPA_PLATFORM=xcb \
    "$rizud" --simulate >"$work/rizud.log" 2>&1 &
app_pid=$!

wid=""
for _ in $(seq 100); do
    wid=$(xdotool search --name "DU Dod Aduzi" 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && break
    sleep 0.2
done
if [ -z "$wid" ]; then
    echo "FAIL: no rizud window"; cat "$work/rizud.log"; exit 1
fi
sleep 2 # the window's first layout and paint
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"

# A click on the chart (right of the control column, between the two markers) gives its
# navigation bar the focus.
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove --window "$wid" $((WIDTH * 65 / 100)) $((HEIGHT / 2)) click 1
sleep 0.5

# The keys as a Russian user types them: Cyrillic symbols on the Latin keys.
keys=(Cyrillic_es ctrl+Cyrillic_es ctrl+Cyrillic_ef ctrl+shift+Cyrillic_ya ctrl+shift+Cyrillic_tse
      ctrl+equal F6 F5)
for k in "${keys[@]}"; do
    xdotool key --clearmodifiers "$k"
    sleep 0.3
done
sleep 0.5
# With no Latin group to fall back on, the toolkit reports Cyrillic key codes even with Ctrl:
# only the key's place tells it is C.
setxkbmap -layout ru
sleep 1
xdotool key --clearmodifiers ctrl+Cyrillic_es
sleep 0.3
xdotool key --clearmodifiers ctrl+shift+Cyrillic_ya
sleep 0.5

# What each must do, as the key trace reports it.
expect() {
    if ! grep -q -- "$1" "$work/rizud.log"; then
        echo "FAIL: $2 (no trace line matching '$1')"
        failed=1
    else
        echo "ok: $2: $(grep -m1 -- "$1" "$work/rizud.log")"
    fi
}
failed=0
expect '^rizud-keys: C \[key 0x421 scan 54\]' "the Russian layout is active, and its Es is named C by its key"
expect '^rizud-keys: Ctrl+C \[.*scan 54\] -> .*chart chMain' "Ctrl+C (Cyrillic Es) reaches the chart as Ctrl+C"
expect '^rizud-keys: Ctrl+A \[.*scan 38\] -> .*chart chMain' "Ctrl+A (Cyrillic Ef) reaches the chart as Ctrl+A"
expect '^rizud-keys: Shift+Ctrl+Z .*-> bar cscbMain' "Ctrl+Shift+Z (Cyrillic Ya) toggles the bar's hollow cross"
expect '^rizud-keys: Shift+Ctrl+W .*-> bar cscbMain' "Ctrl+Shift+W (Cyrillic Tse) toggles the bar's viewfinder"
expect '^rizud-keys: Ctrl+= .*-> bar cscbMain' "Ctrl+= zooms the chart in"
expect '^rizud-keys: F6 .*-> panel fmOsc' "F6 reaches the oscilloscope panel"
expect '^rizud-keys: F5 .*-> panel fmOsc' "F5 reaches the oscilloscope panel"
expect '^rizud-keys: Ctrl+C \[key 0x421 scan 54\] -> .*chart chMain' "ru alone: Ctrl+С is still Ctrl+C"
expect '^rizud-keys: Shift+Ctrl+Z \[key 0x42f scan 52\] -> bar cscbMain' "ru alone: Ctrl+Shift+Я toggles the hollow cross"
if [ "$failed" -ne 0 ]; then
    echo "--- rizud output"; cat "$work/rizud.log"; exit 1
fi
echo "PASS"
