// A chart item from a table of figures, styled by its keys, saved as a picture and as a
// metafile, printed, then shown as a live copy. run.sh measures the bars in the saved picture
// and on the printed page.
function check(cond, what) { if (!cond) throw new Error("check failed: " + what); }
ZELVO.SET_SHOW_MODE("language", 1);
ZELVO.PRINT_INIT("e2e chart");
// Bars of 10, 20 and 40; the fourth cell does not read as a number and stands at 0.
ZELVO.ADD_PRINT_CHART(100, 200, 300, 200, "1",
  "<table><tr><td>Sales</td><td>Q1</td><td>Q2</td><td>Q3</td><td>Q4</td></tr>" +
  "<tr><td>North</td><td>10</td><td>20</td><td>40</td><td>n/a</td></tr></table>");
ZELVO.SET_PRINT_STYLEA(1, "BackWallColor", "lime");
ZELVO.SET_PRINT_STYLEA(1, "ChartStyle", "----0-0-40");  // no legend, no marks: only the bars are red
ZELVO.SET_PRINT_STYLEA(1, "ChartTitle", "Sales");
check(ZELVO.GET_VALUE("itembackwallcolor", 1) === "#00FF00", "the back wall colour reads back");
ZELVO.SET_PRINT_MODE("NOCLEAR_AFTER_PRINT", true);
ZELVO.SET_SAVE_MODE("FILE_PROMPT", false);
check(ZELVO.SAVE_TO_FILE("chart.png") === true, "saved chart.png");
check(ZELVO.SAVE_TO_FILE("chart.emf") === true, "saved chart.emf");
check(ZELVO.PRINT() === true, "printed the chart");
ZELVO.SHOW_CHART();
check(ZELVO.GET_VALUE("itembackwallcolor", 1) === "#00FF00", "the task keeps its chart after SHOW_CHART");
console.log("chart.js: all checks passed");
