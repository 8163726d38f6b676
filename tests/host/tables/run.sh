#!/usr/bin/env bash
# Prints the table scripts through the host program to the embedded PDF printer and checks
# the jobs page by page with poppler (check.py).
#   run.sh ZELVO SCRIPTS_DIR
set -euo pipefail
zelvo=$1 dir=$2
. "$(dirname "$0")/../host_env.sh"
export ZELVO_SPOOLER=local
for script in pages.js odd.js; do
  (cd "$tmp/out" && "$zelvo" run "$dir/$script" --headless --answer yes) >"$tmp/$script.out" 2>"$tmp/$script.err" ||
    { cat "$tmp/$script.out" "$tmp/$script.err" >&2; echo "FAIL: $script" >&2; exit 1; }
done
python3 "$dir/check.py" "$ZELVO_PROGRAM_FILES" "$tmp/pages.js.out" "$tmp/odd.js.out"
