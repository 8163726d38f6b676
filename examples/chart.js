// A chart item: a table of figures, bars for the first region and a line for the second,
// styled by its keys. The table's first row names the quarters, each further row is a series.
ZELVO.SET_SHOW_MODE("language", 1);  // English texts

ZELVO.PRINT_INIT("chart");
ZELVO.ADD_PRINT_TEXT("10mm", "15mm", "120mm", "10mm", "Sales by quarter");
ZELVO.ADD_PRINT_CHART("25mm", "15mm", "160mm", "100mm", "1-0",
  "<table><tr><td>Sales</td><td>Q1</td><td>Q2</td><td>Q3</td><td>Q4</td></tr>" +
  "<tr><td>North</td><td>120</td><td>150</td><td>90</td><td>180</td></tr>" +
  "<tr><td>South</td><td>80</td><td>110</td><td>130</td><td>100</td></tr></table>");
ZELVO.SET_PRINT_STYLEA(0, "ChartTitle", "Sales 2026");
ZELVO.SET_PRINT_STYLEA(0, "ChartFoot", "Figures in thousands");
ZELVO.SET_PRINT_STYLEA(0, "ChartLeftTitle", "Amount");
ZELVO.SET_PRINT_STYLEA(0, "ChartStyle", "------1-20--1");  // marks with values, 3D 20 %, a gradient from the top
ZELVO.SET_PRINT_STYLEA(0, "ChartBKStartColor", "#FFFFFF");
ZELVO.SET_PRINT_STYLEA(0, "ChartBKEndColor", "lightsteelblue");
ZELVO.SET_PRINT_STYLEA(0, "BackWallColor", "ivory");
console.log("Back wall: " + ZELVO.GET_VALUE("itembackwallcolor", 2));
if (!host.headless) {
  ZELVO.PREVIEW();
} else {
  // Run with --answer yes to allow the file.
  ZELVO.SET_SAVE_MODE("FILE_PROMPT", false);
  console.log("chart.png " + (ZELVO.SAVE_TO_FILE("chart.png") ? "saved" : "not saved"));
}
