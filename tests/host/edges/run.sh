#!/usr/bin/env bash
# Compares table items printed through the host program with the browser's own layout of the
# same tables (check.py).
#   run.sh ZELVO DIR
set -euo pipefail
zelvo=$1 dir=$2
. "$(dirname "$0")/../host_env.sh"
export ZELVO_SPOOLER=local
python3 "$dir/check.py" "$zelvo" "$dir/tables.txt" "$tmp" || { [ -n "${ZELVO_KEEP:-}" ] && cp -r "$tmp" "$ZELVO_KEEP"; exit 1; }
