// A colour that cannot be read: the reader drops its failure and answers the fallback.
function check(cond, what) { if (!cond) throw new Error("check failed: " + what); }
check(ZELVO.FORMAT("color:dec", "#XYZ") === 536870912, "an unreadable colour answers no colour");
