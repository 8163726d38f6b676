#!/usr/bin/env bash
# register and unregister write and remove the class record, per machine and per user.
set -eu
zelvo=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export ZELVO_SYSTEM_CONFIG_DIR="$tmp/machine" XDG_CONFIG_HOME="$tmp/user"
"$zelvo" register
grep -q '^ProgID=Zelvo.ZelvoX$' "$tmp"/machine/classes/*.ini
grep -q "^InprocServer=.*libzelvo.so" "$tmp"/machine/classes/*.ini
"$zelvo" register --user
grep -q '^TypeLibName=Zelvo$' "$tmp"/user/zelvo/classes/*.ini
"$zelvo" unregister
"$zelvo" unregister --user
[ -z "$(ls -A "$tmp/machine/classes")" ] && [ -z "$(ls -A "$tmp/user/zelvo/classes")" ]
echo "ok"
