#!/usr/bin/env bash
# An uncaught script error: status 1, and the file, line and message on standard error.
set -u
zelvo=$1 dir=$2
err=$("$zelvo" run "$dir/uncaught.js" --headless 2>&1 >/dev/null)
status=$?
[ "$status" -eq 1 ] || { echo "expected status 1, got $status"; exit 1; }
echo "$err" | grep -q "uncaught.js:2: Error: Type mismatch" || { echo "unexpected stderr: $err"; exit 1; }
# A script that cannot be read is a usage failure, not a crash.
"$zelvo" run "$dir/does-not-exist.js" --headless 2>/dev/null
[ $? -eq 2 ] || { echo "missing script: expected status 2"; exit 1; }
echo "ok"
