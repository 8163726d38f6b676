// The member frame as a script sees it: missing arguments, wrong types, the
// members' own errors, properties and the language switch. Any failed check
// throws, and an uncaught error makes the host exit with status 1.
function check(cond, what) { if (!cond) throw new Error("check failed: " + what); }
function errorOf(fn) { try { fn(); } catch (e) { return e.message; } return null; }

// Too few arguments: the missing ones are Empty, the call goes through.
check(ZELVO.SET_SHOW_MODE("language") === undefined, "SET_SHOW_MODE with one argument");
// No mode type at all is an option the task holder does not know.
check(ZELVO.SET_SHOW_MODE() === false, "no arguments");

// Names ignore case; without anyone to answer, the design window closes at once and answers
// the layout as script code.
check(typeof ZELVO.print_design() === "string", "names ignore case");

// A wrong type for a 32-bit integer parameter is a type mismatch.
const mismatch = errorOf(() => ZELVO.ADD_PRINT_RECTA("abc", 1, 2, 3, 4, 5, 6));
check(mismatch !== null && mismatch.startsWith("Type mismatch"), "type mismatch: " + mismatch);
check(ZELVO.ADD_PRINT_RECTA("12", 1.5) === undefined, "numeric texts and numbers for integer parameters");

// Too many arguments, unknown members.
check(errorOf(() => ZELVO.PREVIEW(1)).startsWith("Invalid number of parameters"), "too many");
check(errorOf(() => ZELVO.NO_SUCH_MEMBER()).indexOf("NO_SUCH_MEMBER") >= 0, "unknown member");
check(errorOf(() => { ZELVO.NO_SUCH_PROPERTY = 1; }) !== null, "unknown property");

// Properties.
ZELVO.Inbrowse = 5;
check(ZELVO.Inbrowse === 5, "Inbrowse");
ZELVO.Inbrowse = "abc";
ZELVO.Inbrowse = null;
check(ZELVO.inbrowse === 5, "Inbrowse unchanged");
ZELVO.Border = 2;
ZELVO.Border = 4;
check(ZELVO.Border === 2, "Border range");
check(errorOf(() => { ZELVO.Border = "thick"; }).startsWith("Type mismatch"), "Border type");
const version = ZELVO.Version;
ZELVO.Version = "0.0.0.0";
check(ZELVO.Version === version, "Version ignores writes");
check(String(ZELVO.intVersion) === version.split(".").join(""), "intVersion digits");
ZELVO.Caption = "Label";
check(ZELVO.Caption === "Label", "Caption");

// The language switch.
ZELVO.SET_SHOW_MODE("language", 3);
ZELVO.SET_SHOW_MODE("language", "x");
ZELVO.Caption = ZELVO.Caption;  // unchanged text survives a round trip
ZELVO.SET_SHOW_MODE("Language", 1);
check(ZELVO.SET_SHOW_MODE(" language", 1) === false, "a leading blank makes it an unknown option");

// Re-entry from a timer reaches the control while the script's own call stack is gone.
let timerRan = false;
const id = setInterval(() => {
  clearInterval(id);
  check(ZELVO.Border === 2, "member from a timer");
  timerRan = true;
  setTimeout(() => { check(timerRan, "timers ran in order"); console.log("frame.js: all checks passed"); }, 1);
}, 5);
