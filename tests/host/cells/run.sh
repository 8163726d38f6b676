#!/usr/bin/env bash
# Runs cells.js through the host program, headless, and checks what it made with real tools: the
# PDF job's pixels at the script's millimetre positions (pdftoppm, ImageMagick), its text in
# order (pdftotext) and its fonts (pdffonts); the saved picture's cell colours.
#   run.sh ZELVO SCRIPT_DIR
set -euo pipefail
zelvo=$1 dir=$2
. "$(dirname "$0")/../host_env.sh"
export ZELVO_SPOOLER=local

convert -size 80x60 xc:'#00ff00' "$tmp/green.png"
red=$(convert -size 60x40 xc:'#ff0000' png:- | base64 -w0)
magenta=$(convert -size 70x50 xc:'#ff00ff' png:- | base64 -w0)
cat > "$tmp/cells.html" <<HTML
<html><body><table style='border-spacing:0'><tr>
<td style='padding:0'><img style='display:block' width=80 height=60 src='green.png'></td>
<td style='padding:0'><img style='display:block' width=60 height=40 src='data:image/png;base64,$red'></td>
</tr></table></body></html>
HTML
sed -e "s|@DIR@|$tmp|g" -e "s|@MAGENTA@|$magenta|" -e "s|@RED@|$red|" "$dir/cells.js.in" > "$tmp/cells.js"
(cd "$tmp/out" && "$zelvo" run "$tmp/cells.js" --headless --answer yes) >"$tmp/run.out" 2>"$tmp/run.err" ||
  { cat "$tmp/run.out" "$tmp/run.err" >&2; fail "cells.js"; }
cat "$tmp/run.out"
if grep -qi "warning" "$tmp/run.err"; then cat "$tmp/run.err" >&2; fail "cells.js warned"; fi
job=$(find "$ZELVO_PROGRAM_FILES" -name '*.pdf')
[ "$(echo "$job" | wc -l)" -eq 1 ] && [ -s "$job" ] || fail "expected one PDF job, got: $job"
pdfinfo "$job" | grep -Eq '^Pages: +1$' || fail "the job is not one page"

# The page at 192 dpi: two device pixels per script pixel. Positions are an item's corner in
# tenths of a millimetre and script pixels from there, as the browser lays the table out.
dpi=192
pdftoppm -r $dpi -png -singlefile "$job" "$tmp/job"
page="$tmp/job.png"
at() { echo $(( ($1 * dpi + 127) / 254 + $2 * dpi / 96 )); }
colour() { convert "$1" -format "%[hex:p{$2,$3}]" info:; }
near() {  # near RRGGBB RRGGBB: each channel within 8 (pictures pass through the PDF's colour coding)
  local i a b
  for i in 0 2 4; do
    a=$((16#${1:$i:2})) b=$((16#${2:$i:2}))
    [ $((a > b ? a - b : b - a)) -le 8 ] || return 1
  done
}
expect() {  # expect WHAT X_MM10 Y_MM10 DX DY COLOUR
  local got; got=$(colour "$page" "$(at "$2" "$4")" "$(at "$3" "$5")")
  near "${got:0:6}" "$6" || fail "$1: $got at ${2}/10 mm + $4 px, ${3}/10 mm + $5 px, expected $6"
}
# The colours met along a row of script pixels (X0..X1 at Y), one line per run: "COUNT COLOUR".
runs() {
  convert "$page" -crop "$(( $(at 0 "$3") - $(at 0 "$2") ))x1+$(at "$1" "$2")+$(at "$4" "$5")" txt:- |
    sed -n 's/.*#\([0-9A-F]\{6\}\).*/\1/p' | uniq -c | awk '{print $1, $2}'
}

# Separated cells, 20 px apart: each box is 100 x 60 px plus its borders; the row is as tall as
# the double-bordered cell (60 + 2 x 18 px), and every cell of the row stretches to it.
expect "left of the table" 100 100 5 68 FFFFFF
expect "solid: left border" 100 100 25 68 FF0000
expect "solid: top border" 100 100 80 25 FF0000
expect "solid: bottom border" 100 100 80 111 FF0000
expect "solid: background" 100 100 80 68 FFFF00
expect "between the cells" 100 100 150 68 FFFFFF
expect "dashed: background" 100 100 220 68 00FFFF
expect "dotted: inside" 100 100 360 68 FFFFFF
expect "double: outer line" 100 100 443 68 000000
expect "double: gap" 100 100 449 68 FFFFFF
expect "double: inner line" 100 100 455 68 000000
expect "double: inside" 100 100 508 68 FFFFFF
expect "right of the table" 100 100 590 68 FFFFFF
# Dashes and dots along the middle of the top border: solid has one run, dashed and dotted
# alternate with the cell's background, and dashes are longer than dots.
solid=$(runs 100 30 130 100 25 | grep -c FF0000) || true
[ "$solid" -eq 1 ] || fail "the solid border is broken: $(runs 100 30 130 100 25 | tr '\n' ' ')"
longest() { runs 100 "$2" "$3" 100 25 | awk -v c="$1" '$2 == c && $1 > m { m = $1 } END { print m + 0 }'; }
count() { runs 100 "$2" "$3" 100 25 | grep -c "$1" || true; }
[ "$(count 0000FF 170 270)" -ge 3 ] && [ "$(count 00FFFF 170 270)" -ge 2 ] ||
  fail "the dashed border has no dashes: $(runs 100 170 270 100 25 | tr '\n' ' ')"
[ "$(count 008000 310 410)" -ge 4 ] && [ "$(count FFFFFF 310 410)" -ge 3 ] ||
  fail "the dotted border has no dots: $(runs 100 310 410 100 25 | tr '\n' ' ')"
[ "$(longest 0000FF 170 270)" -gt "$(longest 008000 310 410)" ] ||
  fail "dashes ($(longest 0000FF 170 270)) are not longer than dots ($(longest 008000 310 410))"

# The collapsed table: neighbours share one 10 px border, so along the first row's middle the
# magenta lines are three of 10 px, the shared one at the cells' common edge (110..120 px).
expect "collapsed: first cell's background" 100 500 60 40 00FF00
expect "collapsed: the shared border" 100 500 115 40 FF00FF
expect "collapsed: second cell" 100 500 170 40 FFFFFF
[ "$(runs 100 -5 240 500 40 | awk '$2 == "FF00FF" && $1 >= 19 && $1 <= 21' | wc -l)" -eq 3 ] ||
  fail "the collapsed borders along the first row: $(runs 100 -5 240 500 40 | tr '\n' ' ')"

# Pictures in cells: a local file's own picture and a data address, and a data-address picture
# in a table given as text.
expect "the file's picture" 100 1000 40 30 00FF00
expect "the file's picture, right edge" 100 1000 76 30 00FF00
expect "below the file's picture" 100 1000 40 64 FFFFFF
expect "the data-address picture" 100 1000 110 30 FF0000
expect "above the data-address picture" 100 1000 110 6 FFFFFF
expect "the data-address picture in a table text" 100 1400 35 25 FF00FF
expect "beside it" 100 1400 75 25 FFFFFF
expect "the data-address picture in HTML text" 100 1900 30 20 FF0000
expect "right of it" 100 1900 66 20 FFFFFF
expect "below it" 100 1900 30 44 FFFFFF

# CJK text: in reading order and in a CJK face. Compared in NFKC form: pdftotext reads glyphs
# that an ideograph shares with a radical as the radical, and the full-width colon becomes ":".
text=$(pdftotext -layout "$job" - | python3 -c 'import sys, unicodedata; print(unicodedata.normalize("NFKC", sys.stdin.read()))')
echo "$text" | grep -q "第一行中文单元格 *第二行表格打印" || fail "the table's CJK text is not in order: $text"
echo "$text" | tr -d ' \n' | grep -q "第二行表格打印甲乙丙丁中文段落第三行:打印预览" ||
  fail "the HTML text's CJK lines are not in order after the table: $text"
pdffonts "$job" | grep -Eiq "CJK|WenQuanYi|Droid|AR ?PL|Sans SC|Song|Hei" || fail "no CJK face: $(pdffonts "$job")"

# The saved picture (96 pixels per inch) shows the same cells.
page="$tmp/out/cells.png" dpi=96
identify "$page" >/dev/null || fail "cells.png is not a picture"
expect "saved: solid background" 100 100 80 68 FFFF00
expect "saved: dashed background" 100 100 220 68 00FFFF
expect "saved: collapsed first cell" 100 500 60 40 00FF00
expect "saved: the file's picture" 100 1000 40 30 00FF00
expect "saved: the data-address picture" 100 1000 110 30 FF0000
echo "cells: all checks passed"
