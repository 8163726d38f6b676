// Three tables of one task, one after another: a row taller than a page, a rowspan of three
// whose first row lies at a page bottom, and a table linked below a text item that fills
// nearly the whole page; then two tables placed so low that a body row finds no room between
// their head and foot on any page.
function check(cond, what) { if (!cond) throw new Error("check failed: " + what); }
const style = "<style>table{border-collapse:collapse;font:12px sans-serif;width:400px}td,th{border:1px solid #000;height:19px;padding:0 2px}</style>";
function table(name, body) {
  return style + "<table><thead><tr><th>" + name + "-head</th><th>x</th></tr></thead><tbody>" + body +
    "</tbody><tfoot><tr><td>" + name + "-foot</td><td>y</td></tr></tfoot></table>";
}
function rows(name, from, to) {
  let s = "";
  for (let i = from; i <= to; i++) s += "<tr><td>" + name + "-" + i + "</td><td>" + i + "</td></tr>";
  return s;
}
for (const which of ["tall", "span", "linked", "low", "edge", "brink"]) {
check(ZELVO.PRINT_INIT("table " + which) === true, "a printer is installed");
ZELVO.SET_PRINT_PAGESIZE(1, 2100, 2970, "A4");
if (which === "tall") {
  ZELVO.ADD_PRINT_TABLE(40, 40, 500, "BottomMargin:60", table("tall",
    rows("tall", 1, 3) + "<tr><td style='height:1400px'>tall-big</td><td>4</td></tr>" + rows("tall", 5, 7)));
} else if (which === "span") {
  // 19 px rows: 31 fit in 600 px, so the span starts in the last row that fits on page 1.
  ZELVO.ADD_PRINT_TABLE(40, 40, 500, 600, table("span",
    rows("span", 1, 30) + "<tr><td rowspan='3'>span-a span-b span-c</td><td>span-first</td></tr>" +
    "<tr><td>span-second</td></tr><tr><td>span-third</td></tr>" + rows("span", 34, 40)));
} else if (which === "linked") {
  // A linked item shares the height of the item it follows.
  ZELVO.ADD_PRINT_TEXT(40, 40, 500, 1000, "the text above the table");
  ZELVO.ADD_PRINT_TABLE(10, 0, 500, 900, table("linked", rows("linked", 1, 60)));
  ZELVO.SET_PRINT_STYLEA(0, "LinkedItem", 1);
} else if (which === "edge") {
  // 20 px rows below 1071: the head and a row fit above the page's end at 1123, the foot no more.
  ZELVO.ADD_PRINT_TABLE(1070, 40, 500, 200, table("edge", rows("edge", 1, 3)));
} else if (which === "brink") {
  // 10 px borders in head and body, 4 px in the foot: a 40 px row below 1091 leaves no room
  // even for the head.
  const td = (w, text) => "<td style='border:" + w + "px solid #000;padding:0'>" + text + "</td>";
  let body = "";
  for (let i = 1; i <= 3; i++) body += "<tr>" + td(10, "brink-" + i) + td(10, i) + "</tr>";
  ZELVO.ADD_PRINT_TABLE(1090, 40, 500, 200, "<table style='border-collapse:collapse;font:12px sans-serif'><thead><tr>" +
    td(10, "brink-head") + td(10, "x") + "</tr></thead><tbody>" + body + "</tbody><tfoot><tr>" + td(4, "brink-foot") +
    td(4, "y") + "</tr></tfoot></table>");
} else {
  // No room below the text for the head, a row and the foot: the table starts on page 2.
  let lines = [];
  for (let i = 1; i <= 60; i++) lines.push("text line " + i);
  ZELVO.ADD_PRINT_TEXT(40, 40, 500, 1060, lines.join("\n"));
  ZELVO.ADD_PRINT_TABLE(10, 0, 500, 900, table("low", rows("low", 1, 20)));
  ZELVO.SET_PRINT_STYLEA(0, "LinkedItem", 1);
}
check(ZELVO.PRINT() === true, "PRINT");
console.log("PAGES " + which + " " + ZELVO.GET_VALUE("printsetup_page_count"));
}
