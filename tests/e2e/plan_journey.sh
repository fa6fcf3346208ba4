#!/usr/bin/env bash
# End-to-end journey of planning from dependencies in the tutorial's map: Ctrl+P opens the Plan
# panel, which lists the ready and blocked nodes; ticking "Welcome to Nodara" done in its detail
# view moves its three dependents to Ready; "Show plan" marks the cards; an Alt-drag that would
# close a loop is refused with a banner naming it; Ctrl+Shift+L arranges the map (saved and
# checked: no two cards overlap, every prerequisite left of its dependents) and Ctrl+Z puts
# every card back; `nodara-file plan` on the saved file prints the lists the panel showed.
# Texts are read off the screenshots (tesseract), everything else is found by its colour.
#
# Usage: plan_journey.sh PATH/TO/Nodara PATH/TO/nodara-file ARTIFACT_FOLDER
# Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb). Screenshots of every step, the saved
# project files and the logs stay in ARTIFACT_FOLDER.
set -uo pipefail

source "$(dirname "$0")/lib.sh"
nodara=$(realpath -m "$1")
nodara_file=$(realpath -m "$2")
begin_run "$3" "$nodara" "$nodara_file" -- openbox xdotool xwininfo xprop import convert tesseract python3

start_desktop

project_file="$work/Plan.nodx"
cd "$work" || fail "cannot enter $work"

start_nodara
skip_onboarding 1-onboarding
open_tutorial 2-tutorial

readonly SELECTED=00E5FF # a selected card's border

# The Plan panel takes the side bar's place: 240 wide, under the top bar (70).
panel_reads() { reads 0 70 240 $((height - 70)) "$1"; }
panel_text() { read_in 0 70 240 $((height - 70)); }

# --- 1. Ctrl+P: the Plan panel lists the work ---------------------------------------------------
# Eight of the tutorial's 31 nodes wait for nothing; the others wait for one each.
xdotool key ctrl+p
wait_until 10 panel_reads "Ready (8)" ||
    { keep 3-plan; fail "the Plan panel does not read \"Ready (8)\" but \"$(panel_text)\" (see 3-plan.png)"; }
keep 3-plan
panel_reads "Welcome to Nodara" || fail "\"Welcome to Nodara\" is not listed as ready (see 3-plan.png)"
log "the Plan panel reads \"Ready (8)\" with \"Welcome to Nodara\""

# Saved as it is, for comparing the positions after Arrange and its undo.
xdotool key ctrl+s
wait_for_file_dialog "Save Project" 4-save-dialog
xdotool type --delay 15 "$project_file"
xdotool key Return
wait_until 15 test -f "$project_file" || fail "no project file at $project_file"
sleep 1
cp "$project_file" "$artifacts/before.nodx"
log "saved the tutorial as $project_file"

# --- 2. A prerequisite ticked done: its dependents are ready ------------------------------------
# A click on the row brings the node to the side bar's place for a chosen node: its card's
# top-left at (600, 200) of the canvas area, which starts right of the panel (240) and its gap.
# Tesseract reads the row's words one way or another ("Welcore", "Nodara"): any of them will do,
# the first row that has one being this one.
row_word() {
    screenshot || return 1
    local word
    for word in Wel come Nodara; do
        text_at 0 70 240 $((height - 70)) "$word" >"$work/word" && return 0
    done
    return 1
}
wait_until 8 row_word || { keep 5-no-row; fail "no row \"Welcome to Nodara\" to click (see 5-no-row.png)"; }
read -r row_x row_y <"$work/word"
click_at $((cx + row_x)) $((cy + row_y)) 'the row "Welcome to Nodara"'
sleep 1
screenshot
keep 5-located
# The card, selected by the click: its cyan border, near the side bar's place.
card_found() { box_in 500 150 600 300 "$SELECTED"; }
wait_settled 10 card_found || fail "no card where the row brought it (see 5-located.png)"
read -r card_x card_y card_w _ <<<"$found"
card_x=$((card_x - cx)) card_y=$((card_y - cy))
log "\"Welcome to Nodara\" is at ($card_x, $card_y), ${card_w} wide"
press_at $((card_x + card_w / 2)) $((card_y + 60))
away
# The sheet rises from the bottom over the canvas area, as tall as the node's text needs.
sheet() { box_in 250 75 $((width - 450)) $((height - 75)) "$PANEL"; }
wait_settled 10 sheet || { keep 6-detail-view; fail "no detail view after a click on the card (see 6-detail-view.png)"; }
keep 6-detail-view
read -r sx sy _ _ <<<"$found"
sx=$((sx - cx)) sy=$((sy - cy))
press_at $((sx + 126)) $((sy + 79)) # "Completed"
sleep 0.5
xdotool key Escape
wait_until 10 panel_reads "Ready (10)" ||
    { keep 7-ticked; fail "after the tick the panel does not read \"Ready (10)\" but \"$(panel_text)\" (see 7-ticked.png)"; }
keep 7-ticked
panel_reads "Techniques" || fail "\"Mind Mapping Techniques\" did not move to Ready (see 7-ticked.png)"
log "\"Welcome to Nodara\" done: its three dependents are ready"

# --- 3. Show plan marks the cards --------------------------------------------------------------
show_word() { screenshot && text_at 0 70 240 80 Show >"$work/word"; }
wait_until 8 show_word || fail "no \"Show plan\" in the panel (see 7-ticked.png)"
read -r show_x show_y <"$work/word"
# The switch sits right of its label.
click_at $((cx + show_x + 60)) $((cy + show_y)) '"Show plan"'
sleep 0.8
screenshot
keep 8-show-plan
# "The Canvas", below "Welcome to Nodara" with its green border, ready now: a ring on a dark
# disc at its top-right corner.
readonly CANVAS_GREEN=4CAF50
green_card() { box_in $((card_x - 20)) $((card_y + 150)) 240 $((height - card_y - 150)) "$CANVAS_GREEN"; }
green_card >"$work/box" || fail "no card \"The Canvas\" below \"Welcome to Nodara\" (see 8-show-plan.png)"
# The box holds the card and the ring round the mark, which reaches past the card's corner.
read -r green_x green_y green_w _ <"$work/box"
green_x=$((green_x - cx)) green_y=$((green_y - cy))
mark=$(at $((green_x + green_w - 10)) $((green_y + 9)))
[ "$mark" = "$PANEL" ] || fail "no ready mark on \"The Canvas\": $mark at its corner (see 8-show-plan.png)"
log "\"Show plan\" marks the ready card"

# --- 4. An Alt-drag that would close a loop is refused -----------------------------------------
# "The Canvas" depends on "Welcome to Nodara": an arrow from it onto "Welcome to Nodara" would
# close a loop.
canvas_x=$((green_x + 100)) canvas_y=$((green_y + 50))
xdotool keydown alt
pointer_to "$canvas_x" "$canvas_y"
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8; do pointer_to "$canvas_x" $((canvas_y - step * (canvas_y - card_y - 40) / 8)); sleep 0.03; done
xdotool mouseup 1
xdotool keyup alt
away
# The banner rises at the bottom, in the middle of the canvas area: read once it has settled.
banner_text() { read_in 250 $((height - 160)) 600 160; }
banner_names_loop() {
    banner=$(banner_text)
    [[ "$banner" == *"would make a loop"*"The Canvas"*"Welcome to Nodara"*"The Canvas"* ]]
}
wait_until 8 banner_names_loop ||
    { keep 9-loop; fail "no banner naming the loop but \"$(banner_text)\" (see 9-loop.png)"; }
keep 9-loop
log "refused: \"$banner\""

# --- 5. Arrange, saved and checked; undone, saved and checked ------------------------------------
xdotool key Escape
sleep 0.3
xdotool key ctrl+shift+l
sleep 1.5
screenshot
keep 10-arranged
xdotool key ctrl+0
sleep 1.5
screenshot
keep 11-arranged-fit
# save_as NAME: Save asks where each time; a new file each time, copied to the artifacts.
save_as() {
    local file="$work/$1.nodx"
    xdotool key ctrl+s
    wait_for_file_dialog "Save Project" "$1-save-dialog"
    xdotool type --delay 15 "$file"
    xdotool key Return
    wait_until 15 test -f "$file" || { screenshot; keep "$1-not-saved"; fail "no file at $file (see $1-not-saved.png)"; }
    sleep 1
    cp "$file" "$artifacts/$1.nodx"
    project_file=$file
}
save_as arranged
python3 - "$artifacts/before.nodx" "$artifacts/arranged.nodx" <<'EOF' || fail "the arranged map is not laid out (see arranged.nodx)"
import json, sys
before = {n["id"]: n for n in json.load(open(sys.argv[1]))["nodes"]}
nodes = json.load(open(sys.argv[2]))["nodes"]
at = {n["id"]: (n["position"]["dx"], n["position"]["dy"]) for n in nodes}
assert any(at[i] != (b["position"]["dx"], b["position"]["dy"]) for i, b in before.items()), "nothing moved"
# Nominal boxes, 200 x 150: the layout leaves at least 60 between cards of a column.
for i, a in enumerate(nodes):
    ax, ay = at[a["id"]]
    for b in nodes[i + 1:]:
        bx, by = at[b["id"]]
        assert ax + 200 <= bx or bx + 200 <= ax or ay + 150 <= by or by + 150 <= ay, \
            f'{a["title"]} overlaps {b["title"]}'
    for d in a.get("dependencies", []):
        assert at[d][0] + 200 < ax, f'{a["title"]} is not right of its prerequisite'
print("arranged: no overlaps, prerequisites to the left")
EOF
log "arranged: no two cards overlap, every prerequisite stands left of its dependents"

xdotool key ctrl+z
sleep 1
screenshot
keep 12-undone
save_as undone
python3 - "$artifacts/before.nodx" "$artifacts/undone.nodx" <<'EOF' || fail "Ctrl+Z did not put every card back (see undone.nodx)"
import json, sys
def places(path):
    return {n["id"]: (n["position"]["dx"], n["position"]["dy"]) for n in json.load(open(path))["nodes"]}
assert places(sys.argv[1]) == places(sys.argv[2])
EOF
log "Ctrl+Z put every card back"

# --- 6. nodara-file plan prints what the panel lists ---------------------------------------------
"$nodara_file" plan "$project_file" >"$artifacts/plan.txt" 2>&1 || fail "nodara-file plan failed (see plan.txt)"
grep -qx "Ready (10)" "$artifacts/plan.txt" || fail "nodara-file plan does not print \"Ready (10)\" (see plan.txt)"
grep -qx "  The Canvas" "$artifacts/plan.txt" || fail "nodara-file plan does not list \"The Canvas\" (see plan.txt)"
grep -qx "Blocked (20)" "$artifacts/plan.txt" || fail "nodara-file plan does not print \"Blocked (20)\" (see plan.txt)"
panel_reads "Blocked (20)" || { keep 13-blocked; fail "the panel does not read \"Blocked (20)\" (see 13-blocked.png)"; }
log "nodara-file plan prints Ready (10) and Blocked (20), as the panel does"

close_main_window
no_host_errors
log "passed"
