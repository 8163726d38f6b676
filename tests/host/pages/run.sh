#!/usr/bin/env bash
# Runs pages.js through the host program, headless, and reads what it made back with poppler
# (the PDF job: which lines stand on which page, in order, each once and whole) and ImageMagick
# (the saved pages: the layer behind the text).
#   run.sh ZELVO SCRIPT_DIR
set -euo pipefail
zelvo=$1 dir=$2
. "$(dirname "$0")/../host_env.sh"
export ZELVO_SPOOLER=local

cp "$dir/page.html" "$tmp/page.html"
sed -e "s|@DIR@|$tmp|g" "$dir/pages.js.in" > "$tmp/pages.js"
(cd "$tmp/out" && "$zelvo" run "$tmp/pages.js" --headless --answer yes) >"$tmp/run.out" 2>"$tmp/run.err" ||
  { cat "$tmp/run.out" "$tmp/run.err" >&2; fail "pages.js"; }
cat "$tmp/run.out"
# The timer asks for the preview's first page before the window is up; those answers aside,
# nothing may warn.
if grep -i "warning" "$tmp/run.err" | grep -qv "Preview_Window not open"; then cat "$tmp/run.err" >&2; fail "pages.js warned"; fi
jobs=$(find "$ZELVO_PROGRAM_FILES" -name '*.pdf' | sort -V)
[ "$(echo "$jobs" | grep -c .)" -eq 2 ] || fail "expected two jobs, got: $jobs"
preview=$(echo "$jobs" | head -1) job=$(echo "$jobs" | tail -1)
# The preview's print and the print of the kept task: the same pages, word by word in place.
cmp -s <(pdftotext -bbox "$preview" - | grep -v '<meta\|<title') <(pdftotext -bbox "$job" - | grep -v '<meta\|<title') ||
  fail "the print differs from the preview's: $(diff <(pdftotext -bbox "$preview" -) <(pdftotext -bbox "$job" -) | head -5)"
pdfinfo "$job" | grep -Eq '^Pages: +4$' || fail "the job is not 4 pages: $(pdfinfo "$job" | grep Pages)"

# Page by page, the words in reading order.
words() { pdftotext -f "$1" -l "$1" "$job" - | tr -s ' \n\f' '\n' | grep -v '^$' | paste -sd' '; }
lines() { local out="" i; for i in $(seq "$1" "$2"); do out="$out LINE-$(printf %02d "$i")"; done; echo "${out# }"; }
expect_page() { local got; got=$(words "$1"); [ "$got" = "$2" ] || fail "page $1 shows \"$got\", expected \"$2\""; }
# The 17th line's middle lies below the first page's cut: it waits for page 2. The break before
# starts page 3; the break after ends it.
expect_page 1 "BEHIND-LAYER $(lines 1 16)"
expect_page 2 "$(lines 17 20)"
expect_page 3 "BREAK-BEFORE AFTER-BEFORE BREAK-AFTER"
expect_page 4 "NEXT-PAGE"

# The line that waited stands at the item's top on page 2, where the first line box of page 1
# stands (the layer's text, at the item's top too).
ymin() { pdftotext -bbox -f "$1" -l "$1" "$job" - | sed -n "s/.*yMin=\"\([0-9.]*\)\".*>$2<.*/\1/p"; }
first=$(ymin 1 BEHIND-LAYER) waited=$(ymin 2 LINE-17)
awk -v a="$first" -v b="$waited" 'BEGIN { d = a - b; exit !(a != "" && b != "" && d < 0.5 && d > -0.5) }' ||
  fail "LINE-17 on page 2 at y $waited pt, the item's first line at $first pt"

# No line cut: every word lies whole on its page, below the one before it by a line's height.
pdftotext -bbox "$job" - | awk '
  /<page / { match($0, /height="[0-9.]+"/); h = substr($0, RSTART + 8, RLENGTH - 9) + 0; last = -1000 }
  /<word / {
    match($0, /yMin="[0-9.]+"/); top = substr($0, RSTART + 6, RLENGTH - 7) + 0
    match($0, /yMax="[0-9.]+"/); bot = substr($0, RSTART + 6, RLENGTH - 7) + 0
    if (top < 0 || bot > h) { print "off the page: " $0; bad = 1 }
    if (top < last + 12) { print "overlaps the line above: " $0; bad = 1 }
    last = top
  }
  END { exit bad }' || fail "a line is cut or overlaps"

# The saved pages (96 pixels per inch): the layer behind the text is on page 1 only, under its
# text. The item stands at 10 mm (38 pixels); the layer is 50 pixels high.
for n in 1 2 3 4; do identify "$tmp/out/page$n.png" | grep -q "PNG 794x1123" || fail "page$n.png"; done
colour() { convert "$tmp/out/page$1.png" -format "%[hex:p{$2,$3}]" info:; }
[ "$(colour 1 300 63)" = FFFF00 ] || fail "no layer behind the text on page 1: $(colour 1 300 63)"
[ "$(colour 1 300 110)" = FFFFFF ] || fail "the layer reaches below its box: $(colour 1 300 110)"
dark=$(convert "$tmp/out/page1.png" -crop 120x50+38+38 txt:- | grep -c "#000000") || true
[ "$dark" -gt 50 ] || fail "the layer's text is not on it ($dark dark pixels)"
for n in 2 3 4; do
  yellow=$(convert "$tmp/out/page$n.png" txt:- | grep -c "#FFFF00") || true
  [ "$yellow" -eq 0 ] || fail "page $n shows the layer ($yellow pixels)"
done
# Lines taller than the page: each goes out in parts, none is lost, the pages stay few.
before=$jobs
(cd "$tmp/out" && "$zelvo" run "$dir/tall.js" --headless --answer yes) >"$tmp/tall.out" 2>"$tmp/tall.err" ||
  { cat "$tmp/tall.out" "$tmp/tall.err" >&2; fail "tall.js"; }
tall=$(comm -13 <(echo "$before") <(find "$ZELVO_PROGRAM_FILES" -name '*.pdf' | sort -V))
[ -n "$tall" ] || fail "tall.js made no job"
pages=$(pdfinfo "$tall" | sed -n 's/^Pages: *//p')
[ "$pages" -ge 3 ] && [ "$pages" -le 12 ] || fail "tall lines over $pages pages"
# Every line shows on some page, in order, the three of them.
seen=$(for n in $(seq "$pages"); do pdftotext -f "$n" -l "$n" "$tall" - | tr -s ' \n\f' '\n' | grep -v '^$'; done | uniq | paste -sd' ')
[ "$seen" = "Gg Hh Jj" ] || fail "the tall lines read \"$seen\""
echo "tall lines: $pages pages"
echo "pages: all checks passed"
