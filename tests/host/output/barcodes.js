// One code of each family on a page, saved as a PNG and printed to the default printer; the
// shell reads them back with ZXing from the picture and from the job.
function check(cond, what) { if (!cond) throw new Error("check failed: " + what); }
ZELVO.SET_SHOW_MODE("language", 1);
ZELVO.PRINT_INIT("e2e barcodes");
ZELVO.ADD_PRINT_BARCODE(40, 20, 300, 80, "128Auto", "AB1234C5");
ZELVO.ADD_PRINT_BARCODE(40, 400, 300, 80, "EAN13", "590123412345");
ZELVO.SET_PRINT_STYLEA(0, "BarCheckSum", true);  // the check digit is computed
ZELVO.ADD_PRINT_BARCODEA("qr", 160, 20, 160, 160, "qrcode", "zelvo qr code");
ZELVO.SET_PRINT_STYLEA(0, "QRCodeErrorLevel", "H");
ZELVO.ADD_PRINT_BARCODE(160, 300, 360, 140, "PDF417", "zelvo pdf417 code");
ZELVO.SET_PRINT_STYLEA(0, "PDF417ErrorLevel", 4);
check(ZELVO.GET_VALUE("ItemFontName", 1) === "128Auto", "type of item 1");
check(ZELVO.GET_VALUE("ItemFontName", "qr") === "QRCode", "type of the QR Code");
check(ZELVO.GET_VALUE("ItemContent", 4) === "zelvo pdf417 code", "content of item 4");
check(ZELVO.GET_VALUE("ItemBarCheckSum", 2) === false, "the check-sum flag waits for the output");
check(ZELVO.GET_VALUE("ItemShowBarText", 1) === true, "bar text shown");
check(ZELVO.GET_VALUE("ItemQRCodeVersion", "qr") === 0, "QR version chosen from the data");
ZELVO.SET_PRINT_MODE("NOCLEAR_AFTER_PRINT", true);
ZELVO.SET_SAVE_MODE("FILE_PROMPT", false);
check(ZELVO.SAVE_TO_FILE("codes.png") === true, "saved codes.png");
check(ZELVO.GET_VALUE("ItemBarCheckSum", 2) === true, "the control took the check-sum flag");
check(ZELVO.PRINT() === true, "printed");
console.log("barcodes.js: all checks passed");
