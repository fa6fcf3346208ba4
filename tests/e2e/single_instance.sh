#!/usr/bin/env bash
# End-to-end, one process per library: while Nodara runs, a second start with the same home
# hands its arguments to the first and ends with exit code 0, never showing a window of its
# own; the first, minimised meanwhile, comes back. After the first is killed, its socket and
# lock file are left behind, and the next start takes the library over them.
#
# Usage: single_instance.sh PATH/TO/Nodara ARTIFACT_FOLDER
# Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb). Screenshots and logs stay in
# ARTIFACT_FOLDER.
set -uo pipefail

source "$(dirname "$0")/lib.sh"
nodara=$(realpath -m "$1")
begin_run "$2" "$nodara" -- openbox xdotool xwininfo xprop
[ -f "$(dirname "$nodara")/data/app.so" ] || fail "the application module is not built next to $nodara"

start_desktop

"$nodara" >"$artifacts/nodara.out" 2>"$artifacts/nodara.err" &
app_pid=$!
log "started the first Nodara (pid $app_pid)"
wait_for_main_window
first_window=$window_id

# main_windows: the visible "Nodara" windows that are not a native splash (400 wide).
main_windows() {
    local id
    for id in $(xdotool search --onlyvisible --name '^Nodara$' 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Width: 400$' || echo "$id"
    done
}
map_state() {
    xwininfo -id "$first_window" 2>/dev/null | awk '/Map State:/ { print $3 }'
}

xdotool windowminimize --sync "$first_window"
[ "$(map_state)" != IsViewable ] || fail "the first window did not minimise"
log "first window minimised"

# --- A second start with the same home ---------------------------------------------------------
"$nodara" "$work/elsewhere.nodx" >"$artifacts/second.out" 2>"$artifacts/second.err" &
second_pid=$!
log "started a second Nodara (pid $second_pid)"
extra_window=""
second_running() {
    local id
    for id in $(main_windows); do
        [ "$id" = "$first_window" ] || extra_window=$id
    done
    kill -0 "$second_pid" 2>/dev/null
}
while second_running; do
    [ $(($(now_ms) - e2e_start_ms)) -lt 120000 ] || { kill -KILL "$second_pid"; fail "the second Nodara still runs"; }
    sleep 0.05
done
wait "$second_pid"
status=$?
log "the second Nodara ended with exit code $status"
[ "$status" = 0 ] || fail "the second Nodara ended with exit code $status (see second.err)"
[ -z "$extra_window" ] || fail "the second Nodara showed a window ($extra_window)"
kill -0 "$app_pid" 2>/dev/null || fail "the first Nodara ended (see nodara.err)"
! grep -q 'running for the library' "$artifacts/second.err" ||
    fail "the second Nodara could not hand over: $(cat "$artifacts/second.err")"

viewable() { [ "$(map_state)" = IsViewable ]; }
wait_until 10 viewable || fail "the first window was not brought back (map state $(map_state))"
[ "$(main_windows)" = "$first_window" ] || fail "other windows than the first: $(main_windows)"
screenshot
keep 1-first-window-back
log "the first window is back and the only one"

# --- The first is killed; the next start takes the library over what it left -------------------
kill -KILL "$app_pid"
wait "$app_pid" 2>/dev/null
app_pid=""
left=$(find "$XDG_RUNTIME_DIR" -name 'nodara-*' | sort)
log "left by the killed process: $(tr '\n' ' ' <<<"$left")"
grep -q '\.lock$' <<<"$left" || fail "the killed process left no lock file to take over"
grep -qv '\.lock$' <<<"$left" || fail "the killed process left no socket to take over"

"$nodara" >"$artifacts/third.out" 2>"$artifacts/third.err" &
app_pid=$!
log "started Nodara again (pid $app_pid)"
wait_for_main_window
screenshot
keep 2-after-kill
close_main_window
[ -z "$(find "$XDG_RUNTIME_DIR" -name 'nodara-*')" ] || fail "socket or lock left after a clean exit"
log "PASS"
