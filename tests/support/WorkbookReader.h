#pragma once
// A workbook file as Debian's openpyxl (run by /usr/bin/python3) reads it from the file's bytes: sheets, cells with their values
// and styles, merges, sizes, page set-up, page breaks and pictures, as JSON. A reader that fails
// fails the running test and gives a null value.
#include <QString>
#include <nlohmann/json.hpp>

namespace zvo::test {

// {"title", "sheets": [{"name", "cells": {"B5": {"value", "type", "format", "font": {"name",
// "size", "bold", "italic", "underline", "strike", "color"}, "fill", "horizontal", "vertical",
// "wrap", "border": {"left", "right", "top", "bottom"}}}, "merges": ["B5:C7"], "rows": {"5":
// points}, "columns": {"B": characters}, "rawHeader", "rawFooter" (the texts as stored), "header",
// "headerCenter", "headerRight", "footer", "footerCenter", "footerRight" (as openpyxl parses them), "orientation", "paper", "scale",
// "centerHorizontally", "centerVertically", "breaks": [row after which], "pictures": [{"row",
// "column", "rowOffset", "columnOffset", "toRow", "toColumn" (from 0; offsets in EMU),
// "width", "height" (pixels of the picture)}]}]}
nlohmann::json readWorkbook(const QString& fileName);

}  // namespace zvo::test
