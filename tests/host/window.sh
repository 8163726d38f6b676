#!/usr/bin/env bash
# The host window under a real X server: it is mapped at the control's size and
# a preview inside the control fills it (a white sheet, the status bar text).
set -euo pipefail
zelvo=$1 dir=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export ZELVO_SPOOLER=local ZELVO_PROGRAM_FILES="$tmp/programs" XDG_CONFIG_HOME="$tmp/config" \
  XDG_DATA_HOME="$tmp/data" HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime"
mkdir -p "$ZELVO_PROGRAM_FILES" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
xvfb-run -a -s "-screen 0 800x600x24" bash -c '
  "$0" run "$1/window.js" >"$2/out" 2>&1 & pid=$!
  for _ in $(seq 50); do grep -q "^PREVIEW" "$2/out" 2>/dev/null && break; sleep 0.1; done
  sleep 1
  id=$(xwininfo -root -tree | sed -n "s/^ *\(0x[0-9a-f]*\) \"Zelvo - window.js\".*/\1/p")
  [ -n "$id" ] && xwininfo -id "$id" >"$2/info" && import -window "$id" "$2/shot.png"
  kill $pid' "$zelvo" "$dir" "$tmp"
cat "$tmp/out"
grep -q "^PREVIEW 0$" "$tmp/out" || { echo "the in-control preview did not start"; exit 1; }
grep -q "Map State: IsViewable" "$tmp/info" || { cat "$tmp/info"; echo "the host window is not shown"; exit 1; }
grep -Eq "Width: 463" "$tmp/info" && grep -Eq "Height: 240" "$tmp/info" || { echo "not the control's size"; exit 1; }
# Most of the window is the white sheet of the preview.
white=$(convert "$tmp/shot.png" -fill black +opaque white -fill white -opaque white -format "%[fx:mean]" info:)
awk -v w="$white" 'BEGIN { exit !(w > 0.4) }' || { echo "white share $white: no sheet shown"; exit 1; }
echo "ok"
