// A table with a head and a foot over several pages, printed to the embedded PDF printer:
// the head shows the page number and count, the foot the page's sum and the sum of all rows.
function check(cond, what) { if (!cond) throw new Error("check failed: " + what); }
check(ZELVO.PRINT_INIT("table pages") === true, "a printer is installed");
ZELVO.SET_PRINT_PAGESIZE(1, 2100, 2970, "A4");
let rows = "";
for (let i = 1; i <= 130; i++) rows += "<tr><td>row-" + i + "</td><td>" + i + "</td></tr>";
const html = "<style>table{border-collapse:collapse;font:12px sans-serif;width:400px}td,th{border:1px solid #000}</style>" +
  "<table><thead><tr><th tdata='pageNO'>head page #</th><th tdata='pageCount'>of # pages</th></tr></thead>" +
  "<tbody>" + rows + "</tbody><tfoot><tr><td tdata='subSum' tindex='2'>subsum #</td>" +
  "<td tdata='allSum' tindex='2'>allsum #</td></tr></tfoot></table>";
ZELVO.ADD_PRINT_TABLE(40, 40, 500, "BottomMargin:60", html);
// A kept task printed twice: the second job must be the first again.
ZELVO.SET_PRINT_MODE("NOCLEAR_AFTER_PRINT", true);
check(ZELVO.PRINT() === true, "PRINT");
console.log("PAGES " + ZELVO.GET_VALUE("printsetup_page_count"));
check(ZELVO.PRINT() === true, "PRINT again");
