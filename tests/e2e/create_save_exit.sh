#!/usr/bin/env bash
# End-to-end journey through the real windows: on a fresh home the user skips the onboarding,
# creates the project "Road Map" with the name dialog and Qt's own file dialog, lands in the
# editor, saves, leaves with "Exit without Saving" and finds the project listed on the
# dashboard and in the key-value store. Closing the window ends the process with exit code 0,
# and the saved file is a valid project.
#
# Everything is found on screenshots by its colour, and a click goes only where a fresh
# screenshot shows the expected control.
#
# Usage: create_save_exit.sh PATH/TO/Nodara PATH/TO/nodara-file ARTIFACT_FOLDER
# Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb). Screenshots of every step, the saved
# project file and the logs stay in ARTIFACT_FOLDER.
set -uo pipefail

source "$(dirname "$0")/lib.sh"
nodara=$(realpath -m "$1")
nodara_file=$(realpath -m "$2")
begin_run "$3" "$nodara" "$nodara_file" -- openbox xdotool xwininfo xprop import convert sqlite3

# The application's colours that the checks below look for (more in lib.sh).
readonly GREY_LIGHT=BDBDBD     # the empty state's folder icon
readonly GREY_TEXT=9E9E9E      # the empty state's heading
readonly ACTIVE_GREEN=4CAF50   # the dot of the status "Active"
readonly TOP_BAR_SAVING=030304 # the same under the saving layer, black at 54 % again

start_desktop

maps="$work/maps"
mkdir -p "$maps"
project_file="$maps/Road_Map.nodx"
database="$HOME/Documents/nodara.db"

# Started in the work folder, where the file dialog opens.
cd "$work" || fail "cannot enter $work"
start_nodara

check_file() {
    local verdict
    verdict=$("$nodara_file" check "$project_file" 2>&1) ||
        fail "nodara-file rejects the project file $1: $verdict"
    [ "$verdict" = "$project_file: ok (0 nodes, 0 comment boxes)" ] ||
        fail "nodara-file says \"$verdict\" $1"
}

# --- 1. The onboarding, skipped --------------------------------------------------------------
skip_onboarding 1-onboarding

# --- 2. The empty dashboard; "Create New Project" --------------------------------------------
# The empty state in the lower half: the purple button; the first thing above it, the folder
# icon, centred over it; right under the icon a wide grey heading. No status dot of a table
# row anywhere.
empty_dashboard() {
    [ "$(at 8 $((height / 2)) $((width - 8)) $((height / 2)))" = \
        "$DASHBOARD_BACKGROUND $DASHBOARD_BACKGROUND" ] || return 1
    local button by rows top bottom folder heading heading_width
    button=$(box_in 0 $((height / 2)) "$width" $((height / 2)) "$DEEP_PURPLE") || return 1
    read -r _ by _ _ <<<"$button"
    rows=$(colour_spans "$shot" "$cx" $((cy + height / 2)) "$width" $((by - cy - height / 2)) \
        "$GREY_LIGHT" rows 2 0) || return 1
    read -r top bottom <<<"$rows"
    folder=$(colour_box "$shot" "$cx" "$top" "$width" $((bottom - top + 1)) "$GREY_LIGHT" 0) ||
        return 1
    heading=$(colour_box "$shot" "$cx" $((bottom + 1)) "$width" 60 "$GREY_TEXT" 0) || return 1
    read -r _ _ heading_width _ <<<"$heading"
    [ "$heading_width" -ge 150 ] || return 1
    ! box_in 0 0 "$width" "$height" "$ACTIVE_GREEN" >/dev/null || return 1
    echo "$folder / $button"
}
wait_settled 30 empty_dashboard || { keep 2-dashboard-empty; fail "no empty dashboard (see 2-dashboard-empty.png)"; }
keep 2-dashboard-empty
read -r fx fy fw fh _ x y w h <<<"$found"
folder_off_centre=$((fx + fw / 2 - x - w / 2))
[ "$fw" -ge 40 ] && [ "$fh" -ge 30 ] && [ "${folder_off_centre#-}" -le 4 ] ||
    fail "no large folder icon centred above the button ${w}x$h+$x+$y: ${fw}x$fh+$fx+$fy"
log "empty dashboard: folder icon ${fw}x$fh+$fx+$fy, \"Create New Project\" ${w}x$h+$x+$y"
# Near the button's top edge: the "Welcome!" banner rises from the bottom and may cover its
# lower part.
click $((x + w / 2)) $((y + 6)) "$DEEP_PURPLE" '"Create New Project"'

# --- 3. The name dialog ----------------------------------------------------------------------
wait_settled 10 name_dialog || { keep 3-name-dialog; fail "no name dialog with a focused field, \"Cancel\" and \"Create\" (see 3-name-dialog.png)"; }
keep 3-name-dialog
read -r underline_top _ actions_top actions_bottom cancel_left _ create_left create_right <<<"$found"
log "name dialog: field underline at y $underline_top, \"Create\" at x $create_left..$create_right"

# The typed name is white, wider than the white text cursor; the hint it replaces is grey.
name_text() {
    local box
    box=$(box_in $((cancel_left - cx - 300)) $((underline_top - cy - 28)) \
        $((create_right - cancel_left + 300)) 26 FFFFFF) || return 1
    read -r _ _ w _ <<<"$box"
    [ "$w" -ge 30 ]
}
! name_text || fail "the name field is not empty before typing (see 3-name-dialog.png)"
xdotool type --delay 40 "Road Map"
typed() { screenshot && name_text; }
wait_until 5 typed || { keep 4-name-typed; fail "the typed name does not show in the field (see 4-name-typed.png)"; }
keep 4-name-typed
log "typed \"Road Map\""
click_at $(((create_left + create_right) / 2)) $(((actions_top + actions_bottom) / 2)) '"Create"'

# --- 4. Qt's own file dialog of the application ----------------------------------------------
wait_for_file_dialog "Save New Project" 5-file-dialog
dialog_pid=$(xprop -id "$dialog_id" _NET_WM_PID | awk '{ print $3 }')
[ "$dialog_pid" = "$app_pid" ] || fail "the file dialog belongs to process $dialog_pid, not to Nodara"
screenshot
keep 5-file-dialog
log "file dialog $dialog_id: \"$(xdotool getwindowname "$dialog_id")\""
# The suggested name is selected in the file-name field: typing replaces it.
xdotool type --delay 15 "$project_file"
screenshot
keep 6-path-typed
xdotool key Return
dialog_closed() { ! xwininfo -id "$dialog_id" 2>/dev/null | grep -q IsViewable; }
wait_until 10 dialog_closed || {
    screenshot; keep 6-path-typed
    fail "the file dialog stays open after Return (see 6-path-typed.png)"
}
log "accepted $project_file"

# --- 5. The editor -----------------------------------------------------------------------------
# The top bar over the whole width, and its right end: Save and Exit, two buttons of the
# panel colour along one row; nothing of the dashboard's purple.
editor_buttons() {
    [ "$(at 4 4 $((width / 2)) 4)" = "$TOP_BAR $TOP_BAR" ] || return 1
    ! box_in 0 0 "$width" "$height" "$DEEP_PURPLE" >/dev/null || return 1
    local buttons row runs
    buttons=$(colour_spans "$shot" $((cx + width / 2)) "$cy" $((width / 2)) 70 "$PANEL" rows 100) || return 1
    read -r row _ <<<"$buttons"
    row=$((row + 4))
    runs=$(colour_spans "$shot" "$cx" "$row" "$width" 1 "$PANEL" columns 1 0) || return 1
    [ "$(wc -l <<<"$runs")" -ge 3 ] || return 1
    runs=$(tail -n2 <<<"$runs")
    echo "$row ${runs//$'\n'/ }"
}
wait_settled 20 editor_buttons || { keep 7-editor; fail "no editor with its top bar (see 7-editor.png)"; }
keep 7-editor
read -r row save_left save_right exit_left exit_right <<<"$found"
log "editor shown: Save at x $save_left..$save_right, Exit at x $exit_left..$exit_right, row y $row"
[ -f "$project_file" ] || fail "no file at $project_file after creating the project"
check_file "after creating the project"
cp "$project_file" "$work/created.nodx"
log "the new file passes nodara-file check"

# --- 6. Save ---------------------------------------------------------------------------------
click $(((save_left + save_right) / 2)) "$row" "$PANEL" '"Save"'
saving() {
    screenshot || return 1
    [ "$(at $((width / 2)) 4)" = "$TOP_BAR_SAVING" ]
}
wait_until 10 saving || { keep 8-saving; fail "no saving layer after Save (see 8-saving.png)"; }
keep 8-saving
log "saving layer shown"
# The layer lifts and the banner rises at the bottom centre.
# The banner is black at 87 %: over a line of the canvas's grid a channel may read one higher.
banner_black() { [[ $1 =~ ^0[0-3]0[0-3]0[0-3]$ ]]; }
saved() {
    screenshot || return 1
    local top left right
    read -r top left right <<<"$(at $((width / 2)) 4 $((width / 2 - 160)) $((height - 20)) \
        $((width / 2 + 160)) $((height - 20)))"
    [ "$top" = "$TOP_BAR" ] && banner_black "$left" && banner_black "$right"
}
wait_until 20 saved || { keep 9-saved; fail "no banner after the save (see 9-saved.png)"; }
keep 9-saved
log "saving layer gone, banner shown"
check_file "after Save"
! cmp -s "$project_file" "$work/created.nodx" || fail "Save did not rewrite $project_file"
! grep -q 'Failed to save project' "$artifacts/nodara.err" ||
    fail "the save failed: $(grep 'Failed to save project' "$artifacts/nodara.err")"
cp "$project_file" "$work/saved.nodx"
log "the file was rewritten and passes nodara-file check"

# --- 7. Exit without Saving ------------------------------------------------------------------
click $(((exit_left + exit_right) / 2)) "$row" "$PANEL" '"Exit"'
wait_settled 10 exit_dialog || { keep 10-exit-dialog; fail "no exit dialog with its three buttons (see 10-exit-dialog.png)"; }
keep 10-exit-dialog
read -r left_first left_last _ _ py ph <<<"$found"
log "exit dialog: \"Exit without Saving\" at x $left_first..$left_last"
click_at $(((left_first + left_last) / 2)) $((py + ph / 2)) '"Exit without Saving"'

# --- 8. The dashboard lists the project --------------------------------------------------------
# "Create New Project" now in the action bar at the left, one table row with the green dot of
# "Active" below it on the table's panel, and no empty state.
listed() {
    [ "$(at 8 $((height / 2)))" = "$DASHBOARD_BACKGROUND" ] || return 1
    local purple px py pw ph dots dot_top dot_bottom
    purple=$(box_in 0 0 "$width" "$height" "$DEEP_PURPLE") || return 1
    read -r px py pw ph <<<"$purple"
    [ $((px - cx)) -lt $((width / 4)) ] && [ "$ph" -le 60 ] || return 1
    dots=$(colour_spans "$shot" "$cx" $((py + ph)) "$width" $((cy + height - py - ph)) \
        "$ACTIVE_GREEN" rows 4) || return 1
    read -r dot_top dot_bottom <<<"$dots"
    [ "$(pixels "$shot" $((px + 12)) $(((dot_top + dot_bottom) / 2)))" = "$PANEL" ] || return 1
    echo "$purple / ${dots//$'\n'/ }"
}
wait_settled 20 listed || { keep 11-dashboard-listed; fail "the dashboard does not list one project (see 11-dashboard-listed.png)"; }
keep 11-dashboard-listed
read -r _ _ _ _ _ dot_top dot_bottom extra <<<"$found"
[ -z "$extra" ] || fail "the table shows more than one row: green dots at rows $dot_top..$dot_bottom $extra"
# The folder icon would be a block of the exact light grey, taller than any line of text (the
# banner of the save may still be leaving at the bottom).
below=$((dot_bottom + 8))
if colour_spans "$shot" "$cx" "$below" "$width" $((cy + height - below)) "$GREY_LIGHT" rows 2 0 |
    awk '$2 - $1 >= 30 { found = 1 } END { exit !found }'; then
    fail "the empty state's folder icon is still shown (see 11-dashboard-listed.png)"
fi
log "dashboard lists one project (status dot at y $dot_top..$dot_bottom)"

# The library in the key-value store: the project by its name and path.
projects=$(sqlite3 "$database" "select value from kv where key='projects'") ||
    fail "cannot read $database"
# The list may be stored as JSON text inside a JSON string: unescape the inner quotes.
projects=${projects//\\\"/\"}
grep -qF '"name":"Road Map"' <<<"$projects" || fail "the stored library lacks \"Road Map\": $projects"
grep -qF "\"filePath\":\"$project_file\"" <<<"$projects" ||
    fail "the stored library lacks the path $project_file: $projects"
[ "$(grep -o '"id":' <<<"$projects" | wc -l)" = 1 ] || fail "the stored library holds more than one project: $projects"
log "the key-value store lists \"Road Map\" at $project_file"

# --- 9. Closing the window --------------------------------------------------------------------
close_main_window

check_file "after the application ended"
cmp -s "$project_file" "$work/saved.nodx" || fail "leaving without saving changed $project_file"
cp "$project_file" "$artifacts/Road_Map.nodx"
no_host_errors
log "PASS"
