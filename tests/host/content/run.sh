#!/usr/bin/env bash
# Runs content.js through the host program, headless, and checks the saved page's pixels at the
# script's millimetre positions (96 pixels per inch) with ImageMagick.
#   run.sh ZELVO SCRIPT_DIR
set -euo pipefail
zelvo=$1 dir=$2
. "$(dirname "$0")/../host_env.sh"
export ZELVO_SPOOLER=local

convert -size 30x30 xc:'#ffff00' "$tmp/ground.png"
convert -size 80x60 xc:'#00ff00' "$tmp/green.png"
convert -size 70x50 xc:'#00ffff' "$tmp/cyan.png"
red=$(convert -size 60x40 xc:'#ff0000' png:- | base64 -w0)
magenta=$(convert -size 60x40 xc:'#ff00ff' png:- | base64 -w0)
echo "<html><body style='margin:0'><img src='cyan.png'></body></html>" > "$tmp/page.html"
sed -e "s|@DIR@|$tmp|g" -e "s|@RED@|$red|" -e "s|@MAGENTA@|$magenta|" "$dir/content.js.in" > "$tmp/content.js"
(cd "$tmp/out" && "$zelvo" run "$tmp/content.js" --headless --answer yes) >"$tmp/run.out" 2>"$tmp/run.err" ||
  { cat "$tmp/run.out" "$tmp/run.err" >&2; fail "content.js"; }
cat "$tmp/run.out"
if grep -qi "warning" "$tmp/run.err"; then cat "$tmp/run.err" >&2; fail "content.js warned"; fi
page="$tmp/out/content.png"
identify "$page" >/dev/null || fail "content.png is not a picture"

px() { echo $(( ($1 * 96 + 127) / 254 )); }  # tenths of a millimetre to pixels, rounded
colour() { convert "$page" -format "%[hex:p{$1,$2}]" info:; }
expect() {  # expect WHAT X_MM10 Y_MM10 DX DY COLOUR: the pixel DX, DY pixels from the point
  local got; got=$(colour $(( $(px "$2") + $4 )) $(( $(px "$3") + $5 )))
  [ "${got:0:6}" = "$6" ] || fail "$1: $got at ${2}/10 mm + $4, ${3}/10 mm + $5, expected $6"
}
expect "the HTML picture's block" 100 100 40 20 0000FF
expect "the HTML page's white beside it" 100 100 150 20 FFFFFF
expect "the picture from a file" 1000 100 40 30 00FF00
expect "beside it, nothing" 1000 100 100 30 FFFFFF
expect "the picture from base64 data" 100 500 30 20 FF0000
expect "an img element's data address (2 pixels of body margin)" 1000 500 32 22 FF00FF
expect "the local address's own picture" 100 1000 35 25 00FFFF
expect "the background picture" 0 0 10 10 FFFF00
expect "outside the background" 0 0 35 10 FFFFFF
echo "content: all pixels as expected"
