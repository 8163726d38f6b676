#!/usr/bin/env bash
# Runs the output scripts through the host program and checks what they made
# with real tools: pdfinfo/pdftotext for print jobs, identify for pictures,
# emf2svg-conv for metafiles.
#   run.sh ZELVO SCRIPTS_DIR local|cups [CUPSD_DIR]
set -euo pipefail
zelvo=$1 dir=$2 mode=$3 cupsd=${4:-}
. "$(dirname "$0")/../host_env.sh"
run() { (cd "$tmp/out" && "$zelvo" run "$dir/$1" --headless --answer yes) >"$tmp/$1.out" 2>"$tmp/$1.err" ||
  { cat "$tmp/$1.out" "$tmp/$1.err" >&2; fail "$1"; }; cat "$tmp/$1.out"; }

if [ "$mode" = cups ]; then
  export ZELVO_SPOOLER=cups CUPS_SERVER="$cupsd/cups.sock"
  count() { find "$cupsd/jobs" -name 'zelvo-pdf-*.data' 2>/dev/null | wc -l; }
  before=$(count)
  run print.js
  job=$(sed -n 's/^JOB [0-9]*_\([0-9]*\)$/\1/p' "$tmp/print.js.out")
  data="$cupsd/jobs/zelvo-pdf-$job.data"
  # The queue's backend writes each job's file in its own time: the four are waited for while
  # the test may run.
  for _ in $(seq 600); do [ -s "$data" ] && [ $(($(count) - before)) -ge 4 ] && break; sleep 0.1; done
  [ -s "$data" ] || fail "CUPS has no job $job"
  pdfinfo "$data" | grep -Eq '^Pages: +2$' || fail "job $job is not two pages"
  pdftotext "$data" - | grep -q "second page of the job" || fail "job $job lacks its text"
  after=$(count)
  [ $((after - before)) -eq 4 ] || fail "expected 4 new CUPS jobs, got $((after - before))"
  exit 0
fi

export ZELVO_SPOOLER=local
run print.js
jobs=$(find "$ZELVO_PROGRAM_FILES" -name '*.pdf' | sort)
[ "$(echo "$jobs" | wc -l)" -eq 4 ] || fail "expected 4 jobs, got: $jobs"
# The job whose text holds the words.
job_with() { for f in $jobs; do if pdftotext "$f" - | grep -q "$1"; then echo "$f"; fi; done; }
first=$(job_with "first page of the job")
[ -n "$first" ] && pdfinfo "$first" | grep -Eq '^Pages: +2$' || fail "the first job is not two pages"
pdftotext "$first" - | grep -q "second page of the job" || fail "page 2 text missing"
kept=$(job_with "kept two")
[ -n "$kept" ] || fail "the item added to a kept task was not printed"

run save.js
for f in page.png page.jpg page.bmp page.gif named.png; do
  identify "$tmp/out/$f" >/dev/null || fail "$f is not a picture"
done
identify "$tmp/out/page.jpeg" | grep -q JPEG || fail "page.jpeg is not a JPEG"
for f in page.emf vector.wmf.emf; do
  emf2svg-conv -i "$tmp/out/$f" -o "$tmp/$f.svg" && grep -q "<svg" "$tmp/$f.svg" || fail "$f is not a metafile"
done
[ ! -e "$tmp/out/notes.txt" ] && [ ! -e "$tmp/out/notes.txt.emf" ] || fail "a refused name was written"

# One code of each family, read back by ZXing from the saved page and from the PDF job.
read_codes() { "$ZELVO_ZXING_READ" "$1" Code128 EAN-13 QRCode PDF417 | sort; }
expected_codes=$(printf '%s\n' "Code128:AB1234C5" "EAN-13:5901234123457" "PDF417:zelvo pdf417 code" \
  "QRCode:zelvo qr code" | sort)
before=$(find "$ZELVO_PROGRAM_FILES" -name '*.pdf' | sort)
run barcodes.js
[ "$(read_codes "$tmp/out/codes.png")" = "$expected_codes" ] || fail "codes.png reads: $(read_codes "$tmp/out/codes.png")"
job=$(comm -13 <(echo "$before") <(find "$ZELVO_PROGRAM_FILES" -name '*.pdf' | sort))
[ -n "$job" ] || fail "barcodes.js made no job"
pdftoppm -r 300 -png -singlefile "$job" "$tmp/codes-job"
[ "$(read_codes "$tmp/codes-job.png")" = "$expected_codes" ] || fail "the job reads: $(read_codes "$tmp/codes-job.png")"
before=$(find "$ZELVO_PROGRAM_FILES" -name '*.pdf' | sort)
run chart.js
identify "$tmp/out/chart.png" >/dev/null || fail "chart.png is not a picture"
# The back wall stands in its colour inside the item (200..500 x 100..300 script pixels).
lime=$(convert "$tmp/out/chart.png" -crop 300x200+200+100 txt:- | grep -c "#00FF00") || true
[ "$lime" -gt 100 ] || fail "chart.png has no lime back wall where the item stands ($lime)"
outside=$(convert "$tmp/out/chart.png" -crop 200x100+0+0 txt:- | grep -c "#00FF00") || true
[ "$outside" -eq 0 ] || fail "chart.png has lime outside the item"
emf2svg-conv -i "$tmp/out/chart.emf" -o "$tmp/chart.svg" && grep -q "<svg" "$tmp/chart.svg" || fail "chart.emf is not a metafile"
grep -q "Sales" "$tmp/chart.svg" || fail "chart.emf lacks its title"
# The bars' front faces are the only pure red: per column, the first and last red row; each
# run of red columns is one bar, measured at its middle column. Prints "top bottom" per bar.
bars_in() {
  convert "$1" $2 +repage txt:- |
    awk -F'[,: ]+' '/#FF0000/ { x = $1; y = $2; if (!(x in top) || y < top[x]) top[x] = y; if (y > bot[x]) bot[x] = y }
      END { for (x in top) print x, top[x], bot[x] }' | sort -n |
    awk 'function flush() { if (n) { m = xs[int((n + 1) / 2)]; print t[m], b[m] } n = 0 }
      { if (n && $1 != last + 1) flush(); xs[++n] = $1; t[$1] = $2; b[$1] = $3; last = $1 } END { flush() }'
}
# Three bars on a common base (within a pixel), their red heights k * value less the few rows
# of their outlines, the first within two pixels of what the other two put it at: 10 : 20 : 40
# from 0 (the fourth cell is no number and stands at 0).
bars_follow_data() {
  [ "$(echo "$1" | grep -c .)" -eq 3 ] || return 1
  echo "$1" | awk '{ top[NR] = $1; bot[NR] = $2; h[NR] = $2 - $1 }
    END { for (i = 2; i <= 3; i++) if (bot[i] - bot[1] > 1 || bot[1] - bot[i] > 1) exit 1
      k = (h[3] - h[2]) / 20; outline = 40 * k - h[3]; d = h[1] - (10 * k - outline)
      if (k <= 0 || outline < -1 || outline > 4 || d > 2 || d < -2) exit 1 }'
}
bars=$(bars_in "$tmp/out/chart.png" "-crop 300x200+200+100")
bars_follow_data "$bars" || fail "chart.png bars do not follow the data (top bottom per bar): $bars"
job=$(comm -13 <(echo "$before") <(find "$ZELVO_PROGRAM_FILES" -name '*.pdf' | sort))
[ -n "$job" ] || fail "chart.js made no job"
pdftoppm -r 96 -png -singlefile "$job" "$tmp/chart-job"
bars=$(bars_in "$tmp/chart-job.png" "")
bars_follow_data "$bars" || fail "the printed chart's bars do not follow the data (top bottom per bar): $bars"

run preview.js
run inpage.js

ini=$("$zelvo" run "$dir/inifile.js" --headless)
mkdir -p "$(dirname "$ini")"
cp "$dir/PrintSetups_stored.ini" "$ini"
run stored.js

# The examples a newcomer runs.
examples=$(cd "$dir/../../../examples" && pwd)
(cd "$tmp/out" && "$zelvo" run "$examples/invoice.js" --headless --answer yes) >"$tmp/invoice.out" 2>&1 ||
  { cat "$tmp/invoice.out" >&2; fail "invoice.js"; }
for n in 1 2; do
  identify "$tmp/out/invoice-page$n.png" | grep -q "PNG 794x1123" || fail "invoice page $n"
done
(cd "$tmp/out" && "$zelvo" run "$examples/hello.js" --headless --answer yes) >"$tmp/hello.out" 2>&1 ||
  { cat "$tmp/hello.out" >&2; fail "hello.js"; }
identify "$tmp/out/hello.png" >/dev/null || fail "hello.png"
(cd "$tmp/out" && "$zelvo" run "$examples/labels.js" --headless --answer yes) >"$tmp/labels.out" 2>&1 ||
  { cat "$tmp/labels.out" >&2; fail "labels.js"; }
# Every label's three codes read back by zbar: 8 EAN-13, 8 Code 128 and 8 QR Codes.
codes=$(zbarimg -q "$tmp/out/labels.png" 2>/dev/null || true)
for kind in EAN-13 CODE-128 QR-Code; do
  [ "$(echo "$codes" | grep -c "^$kind:")" -eq 8 ] || fail "labels.png: expected 8 $kind symbols, read: $codes"
done
echo "$codes" | grep -qx "QR-Code:https://shop.example/item/NB-A5-R" || fail "labels.png: the first QR Code"
(cd "$tmp/out" && "$zelvo" run "$examples/chart.js" --headless --answer yes) >"$tmp/chartex.out" 2>&1 ||
  { cat "$tmp/chartex.out" >&2; fail "examples/chart.js"; }
identify "$tmp/out/chart.png" | grep -q "PNG 794x1123" || fail "examples/chart.js made no page"
(cd "$tmp/out" && "$zelvo" run "$examples/table.js" --headless --answer yes) >"$tmp/tableex.out" 2>&1 ||
  { cat "$tmp/tableex.out" >&2; fail "examples/table.js"; }
# 120 lines of about 23 px under a head and a foot of two rows each, in 263 mm: three or more pages,
# each saved.
pages=$(sed -n 's/^pages: //p' "$tmp/tableex.out")
[ "${pages:-0}" -ge 3 ] || { cat "$tmp/tableex.out" >&2; fail "examples/table.js: ${pages:-no} pages"; }
for n in $(seq "$pages"); do
  identify "$tmp/out/table-page$n.png" | grep -q "PNG 794x1123" || fail "examples/table.js page $n"
done
[ ! -e "$tmp/out/table-page$((pages + 1)).png" ] || fail "examples/table.js saved more pages than it counted"
(cd "$tmp/out" && "$zelvo" run "$examples/design.js" --headless) >"$tmp/design.out" 2>&1 ||
  { cat "$tmp/design.out" >&2; fail "examples/design.js"; }
# The layout as code: the task and every item, which a run replays.
for line in 'PRINT_INITA(' 'ADD_PRINT_RECT(' 'ADD_PRINT_BARCODE(' '"EUR 3.90"'; do
  grep -qF "$line" "$tmp/design.out" || fail "examples/design.js: no $line in its code"
done
(grep '^ZELVO\.' "$tmp/design.out"; echo 'console.log("items " + ZELVO.GET_VALUE("itemcount", 0));') >"$tmp/replay.js"
"$zelvo" run "$tmp/replay.js" --headless 2>/dev/null | grep -qx "items 4" || fail "examples/design.js: its code does not replay"
echo "all output checks passed"
