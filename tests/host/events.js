// Event handlers connect a sink; a handler may be replaced or removed.
function check(cond, what) { if (!cond) throw new Error("check failed: " + what); }

check(ZELVO.OnClick === null, "no handler yet");
const handler = function () {};
ZELVO.OnClick = handler;
check(ZELVO.OnClick === handler, "handler kept");
ZELVO.onkeypress = function (key) { return key + 1; };
check(typeof ZELVO.OnKeyPress === "function", "names ignore case for events too");
ZELVO.OnClick = null;
check(ZELVO.OnClick === null, "handler removed");
console.log("events.js: all checks passed");
