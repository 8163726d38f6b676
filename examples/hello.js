// A first script: the control answers its properties and members.
console.log("Zelvo " + ZELVO.Version + " (" + ZELVO.intVersion + ")");
console.log("Caption: " + ZELVO.Caption);

ZELVO.SET_SHOW_MODE("language", 1);  // English texts from now on
console.log("Caption in English: " + ZELVO.Caption);

ZELVO.Inbrowse = 5;                    // preview and design inside the page
console.log("Inbrowse: " + ZELVO.Inbrowse);

try {
  ZELVO.PRINT_INIT("hello");
} catch (e) {
  console.log("PRINT_INIT: " + e.message);
}

setTimeout(function () {
  console.log("A timer ran; the control still answers: " + ZELVO.Border);
}, 10);
