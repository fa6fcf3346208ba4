#!/usr/bin/env bash
# End-to-end journey of unsaved work that survives: on a fresh home the user creates a project
# and makes a node without saving; the process is killed (SIGKILL). Started again, opening the
# project asks "Restore unsaved changes?", and "Restore" brings the node back. The user makes a
# second node and closes the window through the window manager (Alt+F4): the exit question
# appears; "Cancel" keeps the window; closing again and "Exit without Saving" ends the process
# with exit code 0, leaving the file as it was and no recovery copy behind.
# Texts are read off the screenshots (tesseract), buttons are found by their colour.
#
# Usage: recovery_journey.sh PATH/TO/Nodara ARTIFACT_FOLDER
# Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb). Screenshots of every step, the project
# file and the logs stay in ARTIFACT_FOLDER.
set -uo pipefail

source "$(dirname "$0")/lib.sh"
nodara=$(realpath -m "$1")
begin_run "$2" "$nodara" -- openbox xdotool xwininfo xprop import convert tesseract

start_desktop

project_file="$work/Recovery.nodx"
copies="$HOME/Documents/recovery"
cd "$work" || fail "cannot enter $work"

readonly CARD=673AB7 # a new node's colour, and the node editor's button
readonly GREY=9E9E9E # the icon of a table row's actions button

# The side bar's heading and the first rows of its node list.
side_bar_reads() { reads 0 70 240 300 "$1"; }

# new_node TITLE PICTURE: "Create Node Here" of the canvas's context menu at the client point
# (700, 330), the title and a content typed into the node editor, and its emphasised button.
editor_button() {
    [ "$(at 4 4)" != "$TOP_BAR" ] || return 1
    box_in $((width / 2)) $((height - 90)) $((width / 2)) 90 "$CARD"
}
new_node() {
    press_at 700 330 3
    sleep 0.6
    press_at 760 352
    wait_settled 10 editor_button || { keep "$2"; fail "no node editor (see $2.png)"; }
    keep "$2"
    local x y w h
    read -r x y w h <<<"$found"
    local bx=$((x + w / 2)) by=$((y + h / 2))
    xdotool type --delay 20 "$1"
    # The content is required; its field lies at a fixed place from the button.
    click_at $((bx - 72)) $((by - 253)) "the content field"
    xdotool type --delay 20 "Written down"
    click_at "$bx" "$by" '"Create Node"'
    log "made the node \"$1\""
}

# no_copy: no recovery copy is kept.
no_copy() { ! compgen -G "$copies/*.nodx" >/dev/null; }

# --- 1. A project and a node that is not saved --------------------------------------------------
start_nodara
skip_onboarding 1-onboarding
create_project Recovery "$project_file" 2-create
sleep 1
new_node "Plan the launch" 3-node-editor
wait_until 10 side_bar_reads "Plan the launch" ||
    { keep 4-node; fail "the side bar does not list \"Plan the launch\" (see 4-node.png)"; }
keep 4-node
made=$(now_ms)
wait_until 5 compgen -G "$copies/*.nodx" >/dev/null || fail "no recovery copy in $copies"
log "the recovery copy was there $(($(now_ms) - made)) ms after the node showed"
grep -qF '"title":"Plan the launch"' "$copies"/*.nodx || fail "the recovery copy lacks the node"
! grep -qF 'Plan the launch' "$project_file" || fail "the project file holds the unsaved node"

# --- 2. Killed -----------------------------------------------------------------------------------
kill -KILL "$app_pid"
wait "$app_pid" 2>/dev/null
app_pid=""
log "killed Nodara (SIGKILL)"

# --- 3. Started again, the project opened: "Restore unsaved changes?" -> "Restore" ----------------
start_nodara
# The table's row: the green dot of "Active"; its actions button is the last grey icon on it.
readonly ACTIVE_GREEN=4CAF50
row_actions() {
    [ "$(at 8 $((height / 2)))" = "$DASHBOARD_BACKGROUND" ] || return 1
    local dots top bottom icons
    dots=$(colour_spans "$shot" "$cx" $((cy + 100)) "$width" $((height - 100)) "$ACTIVE_GREEN" rows 4) ||
        return 1
    read -r top bottom <<<"$(head -n1 <<<"$dots")"
    icons=$(colour_spans "$shot" "$cx" $((top - 6)) "$width" $((bottom - top + 12)) "$GREY" columns 6 0) ||
        return 1
    read -r first last <<<"$(tail -n1 <<<"$icons")"
    echo "$(((first + last) / 2)) $(((top + bottom) / 2))"
}
wait_settled 30 row_actions || { keep 5-dashboard; fail "the dashboard lists no project (see 5-dashboard.png)"; }
keep 5-dashboard
read -r ax ay <<<"$found"
click_at "$ax" "$ay" "the row's actions"
open_shown() { screenshot && text_at $((ax - cx - 200)) $((ay - cy)) 400 200 Open >"$work/word"; }
wait_until 5 open_shown || { keep 6-actions; fail "no \"Open\" in the row's menu (see 6-actions.png)"; }
keep 6-actions
read -r wx wy <"$work/word"
click_at $((cx + wx)) $((cy + wy)) '"Open"'

# The question, with the filled "Restore" in its action row.
restore_button() {
    [[ "$(ocr_in 0 0 "$width" "$height" | tr '\n' ' ')" == *"Restore unsaved changes?"* ]] || return 1
    box_in 0 0 "$width" "$height" "$DEEP_PURPLE"
}
wait_settled 20 restore_button ||
    { keep 7-restore-question; fail "no \"Restore unsaved changes?\" with its \"Restore\" button (see 7-restore-question.png)"; }
keep 7-restore-question
read -r x y w h <<<"$found"
click_at $((x + w / 2)) $((y + h / 2)) '"Restore"'
editor_shown() { screenshot && [ "$(at 4 4)" = "$TOP_BAR" ]; }
wait_until 30 editor_shown || { keep 8-restored; fail "no editor after \"Restore\" (see 8-restored.png)"; }
wait_until 10 side_bar_reads "Plan the launch" ||
    { keep 8-restored; fail "the restored editor does not list \"Plan the launch\" (see 8-restored.png)"; }
keep 8-restored
log "restored: the side bar lists \"Plan the launch\""

# --- 4. Another edit; the window manager's close asks ----------------------------------------------
new_node "Book the venue" 9-second-node
wait_until 10 side_bar_reads "Book the venue" ||
    { keep 10-second-node; fail "the side bar does not list \"Book the venue\" (see 10-second-node.png)"; }
keep 10-second-node

close_by_window_manager() {
    xdotool windowactivate --sync "$window_id" key --clearmodifiers alt+F4
    log "Alt+F4 on the main window"
}
close_by_window_manager
wait_settled 10 exit_dialog || { keep 11-exit-question; fail "no exit question after Alt+F4 (see 11-exit-question.png)"; }
keep 11-exit-question
[[ "$(ocr_in 0 0 "$width" "$height" | tr '\n' ' ')" == *"Save your work?"* ]] ||
    fail "the question after Alt+F4 is not \"Save your work?\" (see 11-exit-question.png)"
read -r left_first left_last right_first right_last py ph <<<"$found"
click_at $(((right_first + right_last) / 2)) $((py + ph / 2)) '"Cancel"'
question_gone() { screenshot && ! exit_dialog >/dev/null; }
wait_until 5 question_gone || { keep 12-cancelled; fail "the exit question stays after \"Cancel\" (see 12-cancelled.png)"; }
sleep 0.5
kill -0 "$app_pid" 2>/dev/null || fail "Nodara ended after \"Cancel\""
xwininfo -id "$window_id" | grep -q IsViewable || fail "the window is gone after \"Cancel\""
side_bar_reads "Book the venue" || { keep 12-cancelled; fail "the editor lost its work after \"Cancel\" (see 12-cancelled.png)"; }
keep 12-cancelled
log "\"Cancel\" keeps the window and the editor"

close_by_window_manager
wait_settled 10 exit_dialog || { keep 13-exit-question; fail "no exit question after the second Alt+F4 (see 13-exit-question.png)"; }
keep 13-exit-question
read -r left_first left_last right_first right_last py ph <<<"$found"
click_at $(((left_first + left_last) / 2)) $((py + ph / 2)) '"Exit without Saving"'
exited() { ! kill -0 "$app_pid" 2>/dev/null; }
wait_until 20 exited || fail "Nodara still runs after \"Exit without Saving\""
wait "$app_pid"
status=$?
app_pid=""
[ "$status" = 0 ] || fail "Nodara ended with exit code $status (see nodara.err)"
log "\"Exit without Saving\" ended Nodara with exit code 0"

cp "$project_file" "$artifacts/"
! grep -qF 'Book the venue' "$project_file" || fail "leaving without saving wrote the project file"
no_copy || fail "a recovery copy is left after \"Exit without Saving\": $(ls "$copies")"
no_host_errors
log "PASS"
