#!/usr/bin/env bash
# End-to-end, the host's side of the embedding interface: the real Nodara and plugin libraries
# with a test engine as data/app.so, on Qt's offscreen platform. Checks what reaches the engine
# (paths, arguments as UTF-8 without the program name, view size), the plugin registrations,
# the window the view is attached to (hidden until the first frame, then shown), that closing
# it ends the process with exit code 0 after the view controller is destroyed, and that the
# engine failing at each step ends it with exit code 1 and one line on standard error.
#
# Usage: host_test_engine.sh PATH/TO/Nodara PATH/TO/test_engine.so
set -uo pipefail

nodara=$(realpath "$1")
engine=$(realpath "$2")
source "$(dirname "$0")/lib.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/runtime" "$work/home"
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen

# The runnable tree: the executable and its plugins side by side, the engine in data/.
bin="$work/tree/app/bin"
mkdir -p "$bin/data"
cp "$nodara" "$(dirname "$nodara")"/libnodara_*.so "$bin/"
cp "$engine" "$bin/data/app.so"
[ -f "$bin/libnodara_file_dialogs.so" ] && [ -f "$bin/libnodara_launcher.so" ] ||
    fail "the plugin libraries are not built next to $nodara"

# --- A normal run. --------------------------------------------------------------------------
export NODARA_TEST_ENGINE_RECORD="$work/record.txt"
unset NODARA_TEST_ENGINE_FAIL
# Qt's own options are passed on too; bytes that are not UTF-8 make an argument empty.
timeout 60 "$bin/Nodara" --open "Café ✓.nodx" "" "two words" -platform offscreen $'bad\xff' \
    >"$work/run.out" 2>"$work/run.err"
status=$?
cat "$work/run.err"
[ "$status" = 0 ] || fail "exit code $status, not 0"

expected="assets=$bin/data/assets
module=$bin/data/app.so
argument=--open
argument=Café ✓.nodx
argument=
argument=two words
argument=-platform
argument=offscreen
argument=
controller=1280x720
registrar=FileDialogsPlugin
service=nodara.FileDialogs
registrar=LauncherPlugin
service=nodara.Launcher
attached=yes
focus=view
before-frame=Nodara 10,10 1280x720 hidden
after-frame=Nodara 10,10 1280x720 visible
destroyed=yes"
if [ "$(cat "$work/record.txt")" != "$expected" ]; then
    diff <(echo "$expected") "$work/record.txt"
    fail "the engine saw something else than expected (diff: expected < > recorded)"
fi
grep -q '^Nodara:' "$work/run.err" && fail "unexpected message: $(grep '^Nodara:' "$work/run.err")"
log "normal run: arguments, plugins, window and shutdown as expected"

# --- A missing plugin is reported and skipped. ----------------------------------------------
rm "$bin/libnodara_launcher.so"
rm -f "$work/record.txt"
timeout 60 "$bin/Nodara" >"$work/run.out" 2>"$work/run.err"
status=$?
[ "$status" = 0 ] || fail "without the launcher plugin: exit code $status, not 0"
grep -qx 'Nodara: cannot load the plugin libnodara_launcher.so: .*; going on without it' \
    "$work/run.err" || fail "no warning about the missing plugin: $(cat "$work/run.err")"
grep -qx 'service=nodara.FileDialogs' "$work/record.txt" || fail "the file dialogs were not registered"
grep -q 'service=nodara.Launcher' "$work/record.txt" && fail "a launcher was registered"
log "missing plugin: warned, run went on"

# --- Each failing step of the engine ends the process with one clear line. ------------------
for case in \
    "engine|^Nodara: cannot start the engine with the application module data/app\.so$" \
    "controller|^Nodara: cannot create the engine's view controller \(1280 x 720 pixels\)$" \
    "view|^Nodara: the engine's view controller has no view$"; do
    step=${case%%|*}
    pattern=${case#*|}
    rm -f "$work/record.txt"
    NODARA_TEST_ENGINE_FAIL=$step timeout 60 "$bin/Nodara" >"$work/run.out" 2>"$work/run.err"
    status=$?
    [ "$status" = 1 ] || fail "failing $step: exit code $status, not 1"
    [ "$(wc -l <"$work/run.err")" = 1 ] || fail "failing $step: stderr is not one line: $(cat "$work/run.err")"
    grep -qE "$pattern" "$work/run.err" || fail "failing $step: stderr \"$(cat "$work/run.err")\""
    log "failing $step: exit code 1, $(cat "$work/run.err")"
done
# The controller that exists when the view is missing is released on the way out.
grep -qx 'destroyed=yes' "$work/record.txt" || fail "the view controller was not destroyed"

log "PASS"
