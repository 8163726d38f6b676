#!/usr/bin/env bash
# Prints the table scripts through the host program to the embedded PDF printer and checks
# the jobs page by page with poppler (check.py).
#   run.sh ZELVO SCRIPTS_DIR
set -euo pipefail
zelvo=$1 dir=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export QT_QPA_PLATFORM=offscreen ZELVO_PROGRAM_FILES="$tmp/programs" XDG_CONFIG_HOME="$tmp/config" \
  XDG_DATA_HOME="$tmp/data" HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime" ZELVO_SPOOLER=local TMPDIR="$tmp"
mkdir -p "$ZELVO_PROGRAM_FILES" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$HOME" "$tmp/out"
mkdir -m 700 "$XDG_RUNTIME_DIR"
for script in pages.js odd.js; do
  (cd "$tmp/out" && "$zelvo" run "$dir/$script" --headless --answer yes) >"$tmp/$script.out" 2>"$tmp/$script.err" ||
    { cat "$tmp/$script.out" "$tmp/$script.err" >&2; echo "FAIL: $script" >&2; exit 1; }
done
python3 "$dir/check.py" "$ZELVO_PROGRAM_FILES" "$tmp/pages.js.out" "$tmp/odd.js.out"
