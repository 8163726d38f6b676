#!/usr/bin/env bash
# Runs modal.js headless with a time limit of its own: a modal window that waits
# for nobody makes this fail instead of hang.
set -u
zelvo=$1 dir=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export QT_QPA_PLATFORM=offscreen ZELVO_SPOOLER=local ZELVO_PROGRAM_FILES="$tmp/programs" XDG_CONFIG_HOME="$tmp/config" \
  XDG_DATA_HOME="$tmp/data" HOME="$tmp/home" TMPDIR="$tmp"
mkdir -p "$ZELVO_PROGRAM_FILES" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$HOME"
out=$(cd "$tmp" && timeout 30 "$zelvo" run "$dir/modal.js" --headless 2>&1)
status=$?
[ "$status" -ne 124 ] || { echo "FAIL: a modal window waited for nobody (killed after 30 s)"; echo "$out"; exit 1; }
[ "$status" -eq 0 ] || { echo "FAIL: status $status"; echo "$out"; exit 1; }
echo "$out" | grep -q "modal.js: all checks passed" || { echo "FAIL: the script did not finish"; echo "$out"; exit 1; }
echo ok
