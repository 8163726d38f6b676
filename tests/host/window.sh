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
# Each step waits for what the next one looks at (the preview started, the window mapped,
# the sheet painted), up to 15 seconds each while the program runs.
xvfb-run -a -s "-screen 0 800x600x24" bash -c '
  zelvo=$0 dir=$1 tmp=$2
  "$zelvo" run "$dir/window.js" >"$tmp/out" 2>&1 & pid=$!
  wait_for() {
    local deadline=$((SECONDS + 15))
    until "$@"; do
      kill -0 $pid 2>/dev/null && ((SECONDS < deadline)) || return 1
      sleep 0.1
    done
  }
  mapped() {
    id=$(xwininfo -root -tree | sed -n "s/^ *\(0x[0-9a-f]*\) \"Zelvo - window.js\".*/\1/p")
    [ -n "$id" ] && xwininfo -id "$id" >"$tmp/info" && grep -q "Map State: IsViewable" "$tmp/info"
  }
  painted() {
    import -window "$id" "$tmp/shot.png" || return 1
    w=$(convert "$tmp/shot.png" -fill black +opaque white -fill white -opaque white -format "%[fx:mean]" info:)
    awk -v w="$w" "BEGIN { exit !(w > 0.4) }"
  }
  wait_for grep -q "^PREVIEW" "$tmp/out" && wait_for mapped && wait_for painted
  kill $pid' "$zelvo" "$dir" "$tmp"
cat "$tmp/out"
grep -q "^PREVIEW 0$" "$tmp/out" || { echo "the in-control preview did not start"; exit 1; }
grep -q "Map State: IsViewable" "$tmp/info" || { cat "$tmp/info"; echo "the host window is not shown"; exit 1; }
grep -Eq "Width: 463" "$tmp/info" && grep -Eq "Height: 240" "$tmp/info" || { echo "not the control's size"; exit 1; }
# Most of the window is the white sheet of the preview.
white=$(convert "$tmp/shot.png" -fill black +opaque white -fill white -opaque white -format "%[fx:mean]" info:)
awk -v w="$white" 'BEGIN { exit !(w > 0.4) }' || { echo "white share $white: no sheet shown"; exit 1; }
echo "ok"
