// A chart item styled by its keys, saved as a picture and as a metafile.
function check(cond, what) { if (!cond) throw new Error("check failed: " + what); }
ZELVO.SET_SHOW_MODE("language", 1);
ZELVO.PRINT_INIT("e2e chart");
ZELVO.ADD_PRINT_CHART(100, 200, 300, 200, "1",
  "<table><tr><td>Sales</td><td>Q1</td></tr><tr><td>North</td><td>3</td></tr></table>");
ZELVO.SET_PRINT_STYLEA(1, "BackWallColor", "lime");
ZELVO.SET_PRINT_STYLEA(1, "ChartStyle", "--------40");
ZELVO.SET_PRINT_STYLEA(1, "ChartTitle", "Sales");
check(ZELVO.GET_VALUE("itembackwallcolor", 1) === "#00FF00", "the back wall colour reads back");
ZELVO.SET_PRINT_MODE("NOCLEAR_AFTER_PRINT", true);
ZELVO.SET_SAVE_MODE("FILE_PROMPT", false);
check(ZELVO.SAVE_TO_FILE("chart.png") === true, "saved chart.png");
check(ZELVO.SAVE_TO_FILE("chart.emf") === true, "saved chart.emf");
console.log("chart.js: all checks passed");
