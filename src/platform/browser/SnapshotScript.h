#pragma once
// The snapshot script: a function of one argument ({"styles", "inline", "attributes"}) run in
// our own world. It keeps the document's snapshot as JSON text in that world and answers its
// length; the text is then fetched in slices.
namespace zvo::browser {
const char* snapshotScript();
// function(from, count) -> [text, length]: a slice of the kept snapshot that never splits a
// surrogate pair; function() drops it.
const char* snapshotSliceScript();
const char* snapshotDropScript();
}  // namespace zvo::browser
