# Sourced by the host test scripts: a throw-away home, config, data, runtime and temporary folder
# for one test's runs of the host program, offscreen, removed at exit; fail() stops the test and,
# when ZELVO_KEEP names a folder, keeps the work there to look at.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export QT_QPA_PLATFORM=offscreen ZELVO_PROGRAM_FILES="$tmp/programs" XDG_CONFIG_HOME="$tmp/config" \
  XDG_DATA_HOME="$tmp/data" HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime" TMPDIR="$tmp"
mkdir -p "$ZELVO_PROGRAM_FILES" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$HOME" "$tmp/out"
mkdir -m 700 "$XDG_RUNTIME_DIR"
fail() { echo "FAIL: $*" >&2; [ -n "${ZELVO_KEEP:-}" ] && cp -r "$tmp" "$ZELVO_KEEP"; exit 1; }
