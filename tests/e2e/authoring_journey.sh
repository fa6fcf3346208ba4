#!/usr/bin/env bash
# End-to-end journey of authoring a map: on a fresh home the user creates a project (Enter in
# the name field creates it), makes a node through the canvas's context menu and the node
# editor, a second one that depends on the first, opens the first one's detail view and marks
# it completed, edits it (the mark stays), adds a comment and types into it, drags a card and
# undoes the drag, deletes the second node and brings it back, copies and pastes a node and
# saves. `nodara-file check` then counts the nodes and the comment box, and the file holds what
# was typed.
#
# Usage: authoring_journey.sh PATH/TO/Nodara PATH/TO/nodara-file ARTIFACT_FOLDER
# Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb). Screenshots of every step, the saved
# project file and the logs stay in ARTIFACT_FOLDER.
set -uo pipefail

source "$(dirname "$0")/lib.sh"
nodara=$(realpath -m "$1")
nodara_file=$(realpath -m "$2")
begin_run "$3" "$nodara" "$nodara_file" -- openbox xdotool xwininfo xprop import convert

start_desktop

project_file="$work/Authoring.nodx"
cd "$work" || fail "cannot enter $work"
start_nodara

# --- 1. A new project ------------------------------------------------------------------------
skip_onboarding 1-onboarding
create_project Authoring "$project_file" 2-create enter

readonly CARD=673AB7      # a new node's colour: its card's border (and the dialog's button)
readonly DONE_GREEN=4CAF50 # a completed card's mark
readonly SELECTED=00E5FF  # a selected card's border

# The canvas area, in client coordinates: right of the side bar and its handle, under the bar.
canvas_box() { box_in 250 75 $((width - 250)) $((height - 75)) "$1"; }

# node_editor: the node editor's emphasised button ("Create Node" / "Update Node") at the
# bottom right; sets button_x, button_y (client coordinates of its centre).
editor_button() {
    [ "$(at 4 4)" != "$TOP_BAR" ] || return 1
    box_in $((width / 2)) $((height - 90)) $((width / 2)) 90 "$CARD"
}
node_editor() {
    wait_settled 10 editor_button || { keep "$1"; fail "no node editor (see $1.png)"; }
    keep "$1"
    local x y w h
    read -r x y w h <<<"$found"
    button_x=$((x + w / 2 - cx)) button_y=$((y + h / 2 - cy))
    log "node editor: button at ($button_x, $button_y)"
}
# The form's fields lie at fixed places from the button (one layout, the bundled fonts).
click_field() { press_at $((button_x + $1)) $((button_y + $2)); }
title_field() { click_field -72 -520; }
goal_field() { click_field -72 -439; }
content_field() { click_field -72 -253; }
scroll_form_down() {
    pointer_to $((button_x - 76)) $((button_y - 390))
    for _ in $(seq 10); do xdotool click 5; sleep 0.05; done
    sleep 0.3
}
submit() { press_at "$button_x" "$button_y"; sleep 0.5; away; }

# context_menu X Y ENTRY: a right click at the client point, then the entry (1 or 2).
context_menu() {
    press_at "$1" "$2" 3
    sleep 0.6
    screenshot
    keep "$4"
    press_at $(($1 + 60)) $(($2 + 22 + ($3 - 1) * 44))
}

# --- 2. The first node, through the context menu ------------------------------------------------
sleep 1
context_menu 700 330 1 3-menu
node_editor 4-node-editor
xdotool type --delay 20 "Plan the launch"
content_field
xdotool type --delay 20 "Write the launch plan"
submit
first_card() { canvas_box "$CARD"; }
# The new card's top-left corner is where the menu opened; at the opening view it is drawn
# small and dim. Zoomed in about a point just inside it, one notch at a time, until its text
# shows.
sleep 0.5
screenshot
keep 5-first-node
pointer_to 712 338
for _ in 1 2 3 4; do xdotool click 4; sleep 0.4; done
away
big_card() {
    local box bw
    box=$(first_card) || return 1
    read -r _ _ bw _ <<<"$box"
    [ "$bw" -ge 80 ] && echo "$box"
}
wait_settled 10 big_card || { keep 6-zoomed; fail "the card did not grow with the wheel (see 6-zoomed.png)"; }
keep 6-zoomed
read -r ax ay aw ah <<<"$found"
first_x=$((ax - cx + aw / 2)) first_y=$((ay - cy + 12))
log "zoomed: first card ${aw}x$ah+$ax+$ay"

# --- 3. A second node that depends on the first -------------------------------------------------
context_menu $((first_x + aw + 120)) "$first_y" 1 7-menu
node_editor 8-second-editor
xdotool type --delay 20 "Book the venue"
content_field
xdotool type --delay 20 "Find a hall for 200"
scroll_form_down
click_field 34 -65 # "Create Initial Connection"
scroll_form_down
click_field -186 -345 # the check box of "Plan the launch"
screenshot
keep 9-dependency-ticked
submit
two_cards() {
    local runs
    runs=$(colour_spans "$shot" $((cx + 250)) $((cy + 75)) $((width - 250)) $((height - 75)) "$CARD" columns 8) ||
        return 1
    [ "$(wc -l <<<"$runs")" = 2 ] && echo "${runs//$'\n'/ }"
}
wait_settled 10 two_cards || { keep 10-second-node; fail "no second card (see 10-second-node.png)"; }
keep 10-second-node
read -r _ _ second_left second_right <<<"$found"
second_box=$(colour_box "$shot" "$second_left" $((cy + 75)) $((second_right - second_left + 1)) $((height - 75)) "$CARD")
read -r bx by bw bh <<<"$second_box"
second_x=$((bx - cx + bw / 2)) second_y=$((by - cy + 10))
log "second card ${bw}x$bh+$bx+$by"

# --- 4. The detail view: completed, then an edit keeps the mark --------------------------------
press_at "$first_x" "$first_y"
away
# The sheet rises from the bottom, below the cards, over the canvas area: the side bar's text
# and the borders of the zoom controls and the minimap at the bottom right have shades of its
# colour and stay out of the search.
sheet() { box_in 250 $((height - 280)) $((width - 450)) 280 "$PANEL"; }
wait_settled 10 sheet || { keep 11-detail-view; fail "no detail view after a click on the card (see 11-detail-view.png)"; }
keep 11-detail-view
read -r sx sy _ _ <<<"$found"
sx=$((sx - cx)) sy=$((sy - cy))
log "detail view at ($sx, $sy)"
press_at $((sx + 126)) $((sy + 79)) # "Completed"
sleep 0.4
press_at $((sx + 441)) $((sy + 38)) # "Edit"
node_editor 12-edit-node
goal_field
xdotool type --delay 20 "Agree on a date"
submit
done_mark() { canvas_box "$DONE_GREEN"; }
wait_settled 10 done_mark || { keep 13-edited; fail "the edited card lost its done mark (see 13-edited.png)"; }
keep 13-edited
log "edited: the done mark stays"

# --- 5. A comment, typed into ---------------------------------------------------------------
context_menu 500 480 2 14-menu
sleep 0.5
press_at 525 495
sleep 0.4
xdotool type --delay 30 "Ask about catering"
sleep 0.3
screenshot
keep 15-comment
xdotool key Escape

# --- 6. A drag, undone -------------------------------------------------------------------------
second_card() { colour_box "$shot" "$second_left" $((cy + 75)) $((cx + width - second_left)) $((height - 75)) "$CARD"; }
pointer_to "$second_x" "$second_y"
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8; do pointer_to $((second_x + step * 10)) $((second_y + step * 8)); sleep 0.03; done
xdotool mouseup 1
away
moved() { local b; b=$(second_card) || return 1; read -r mx my _ _ <<<"$b"; [ $((mx - bx)) -ge 70 ] && [ $((my - by)) -ge 55 ] && echo "$b"; }
wait_settled 10 moved || { keep 16-dragged; fail "the drag did not move the second card (see 16-dragged.png)"; }
keep 16-dragged
xdotool key ctrl+z
back() { local b; b=$(second_card) || return 1; [ "$b" = "$second_box" ] && echo "$b"; }
wait_settled 10 back || { keep 17-undone; fail "Ctrl+Z did not put the card back at $second_box: ${found:-nothing} (see 17-undone.png)"; }
keep 17-undone
log "dragged and undone"

# --- 7. Delete, undone ------------------------------------------------------------------------
pointer_to "$second_x" "$second_y"
xdotool keydown shift click 1 keyup shift
away
xdotool key Delete
gone() { ! second_card >/dev/null && echo gone; }
wait_settled 10 gone || { keep 18-deleted; fail "Delete did not remove the selected card (see 18-deleted.png)"; }
keep 18-deleted
xdotool key ctrl+z
# Back where it was, still selected: the selection's border.
restored() {
    local b rx ry
    b=$(colour_box "$shot" "$second_left" $((cy + 75)) $((cx + width - second_left)) $((height - 75)) "$SELECTED") ||
        return 1
    read -r rx ry _ _ <<<"$b"
    [ $((rx - bx)) -ge -3 ] && [ $((rx - bx)) -le 3 ] && [ $((ry - by)) -ge -3 ] && [ $((ry - by)) -le 3 ] &&
        echo "$b"
}
wait_settled 10 restored || { keep 19-restored; fail "Ctrl+Z did not bring the card back (see 19-restored.png)"; }
keep 19-restored
log "deleted and restored"

# --- 8. Copy and paste ------------------------------------------------------------------------
xdotool key Escape
pointer_to "$first_x" "$first_y"
xdotool keydown shift click 1 keyup shift
xdotool key ctrl+c
pointer_to 800 520
xdotool key ctrl+v
away
pasted() { canvas_box "$SELECTED"; }
wait_settled 10 pasted || { keep 20-pasted; fail "no pasted, selected card (see 20-pasted.png)"; }
keep 20-pasted
log "pasted: ${found}"

# --- 9. Save, and what the file holds -------------------------------------------------------------
before=$(stat -c %Y "$project_file")
xdotool key ctrl+s
saved_file() { [ "$(stat -c %Y "$project_file")" != "$before" ] && "$nodara_file" check "$project_file" >/dev/null 2>&1; }
wait_until 20 saved_file || { screenshot; keep 21-saved; fail "Ctrl+S did not rewrite $project_file"; }
screenshot
keep 21-saved
verdict=$("$nodara_file" check "$project_file" 2>&1)
[ "$verdict" = "$project_file: ok (3 nodes, 1 comment boxes)" ] || fail "nodara-file says \"$verdict\""
cp "$project_file" "$artifacts/Authoring.nodx"
for text in '"title":"Plan the launch"' '"title":"Book the venue"' '"body":"Find a hall for 200"' \
    '"goal":"Agree on a date"' '"text":"Ask about catering"'; do
    grep -qF "$text" "$project_file" || fail "the saved file lacks $text"
done
[ "$(grep -o '"completed":true' "$project_file" | wc -l)" = 2 ] ||
    fail "the first node and its copy are not both completed in the file"
first_id=$(grep -o '"id":"[0-9]*","title":"Plan the launch"' "$project_file" | head -n1 | cut -d'"' -f4)
grep -qF "\"dependencies\":[\"$first_id\"]" "$project_file" ||
    fail "the second node does not depend on the first ($first_id) in the file"
log "saved: $verdict"

close_main_window
no_host_errors
log "PASS"
