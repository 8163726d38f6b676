#!/usr/bin/env bash
# files.js with the consent answered yes and no, in a folder of its own; the
# store is never written headless.
set -u
zelvo=$1 dir=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export QT_QPA_PLATFORM=offscreen ZELVO_PROGRAM_FILES="$tmp/programs"
mkdir -p "$ZELVO_PROGRAM_FILES" "$tmp/yes" "$tmp/no"
out=$(cd "$tmp/yes" && "$zelvo" run "$dir/files.js" --headless --answer yes 2>&1) || { echo "yes: $out"; exit 1; }
echo "$out" | grep -qx "allowed" || { echo "yes did not allow: $out"; exit 1; }
[ "$(od -An -tx1 -N3 "$tmp/yes/notes.txt" | tr -d ' ')" = "efbbbf" ] || { echo "no UTF-8 mark"; exit 1; }
cmp -s "$tmp/yes/notes.txt" "$tmp/yes/copy.txt" || { echo "the base64 copy differs"; exit 1; }
out=$(cd "$tmp/no" && "$zelvo" run "$dir/files.js" --headless --answer no 2>&1) || { echo "no: $out"; exit 1; }
echo "$out" | grep -qx "refused" || { echo "no did not refuse: $out"; exit 1; }
[ -z "$(ls -A "$tmp/no")" ] || { echo "refused but written: $(ls "$tmp/no")"; exit 1; }
if find "$ZELVO_PROGRAM_FILES" -name FileAccessSetups.ini | grep -q .; then echo "the store was written"; exit 1; fi
echo "ok"
