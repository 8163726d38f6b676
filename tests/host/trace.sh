#!/usr/bin/env bash
# A dropped exception shows on standard error when QT_LOGGING_RULES turns its
# folder's category on, and not otherwise.
set -u
zelvo=$1 dir=$2
report='zelvo.common: ValueToColor dropped zvox::(anonymous namespace)::ColorReadError'
on=$(QT_LOGGING_RULES="zelvo.common.warning=true" "$zelvo" run "$dir/trace.js" --headless 2>&1 >/dev/null) ||
  { echo "script failed: $on"; exit 1; }
echo "$on" | grep -qF "$report" || { echo "no report with the category on: $on"; exit 1; }
off=$(env -u QT_LOGGING_RULES "$zelvo" run "$dir/trace.js" --headless 2>&1 >/dev/null) ||
  { echo "script failed: $off"; exit 1; }
if echo "$off" | grep -q "dropped"; then echo "reported with the category off: $off"; exit 1; fi
echo "ok"
