#!/usr/bin/env bash
# Compares table items printed through the host program with the browser's own layout of the
# same tables (check.py).
#   run.sh ZELVO DIR
set -euo pipefail
zelvo=$1 dir=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export QT_QPA_PLATFORM=offscreen ZELVO_PROGRAM_FILES="$tmp/programs" XDG_CONFIG_HOME="$tmp/config" \
  XDG_DATA_HOME="$tmp/data" HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime" ZELVO_SPOOLER=local TMPDIR="$tmp"
mkdir -p "$ZELVO_PROGRAM_FILES" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
python3 "$dir/check.py" "$zelvo" "$dir/tables.txt" "$tmp" || { [ -n "${ZELVO_KEEP:-}" ] && cp -r "$tmp" "$ZELVO_KEEP"; exit 1; }
