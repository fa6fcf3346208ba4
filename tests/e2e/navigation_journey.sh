#!/usr/bin/env bash
# End-to-end journey of finding one's way in a map: on a fresh home the user opens the tutorial;
# the side bar lists its 31 nodes; a search narrows the list and a click on a row brings that
# node's card to the screen at full size; the canvas settings switch the grid off at once; real
# double clicks on dependency chips locate their nodes; Fit shows every node; Map hides and shows
# the minimap, and a click on it moves the view; a new tag reaches the node editor and the
# saved file, which joins the library; the side bar is made wider by its handle; after a restart
# the dashboard offers "Learn Nodara", a double click on the tutorial's row opens it, and the side
# bar keeps its width.
# Texts are read off the screenshots (tesseract), everything else is found by its colour.
#
# Usage: navigation_journey.sh PATH/TO/Nodara ARTIFACT_FOLDER
# Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb). Screenshots of every step, the saved
# project file and the logs stay in ARTIFACT_FOLDER.
set -uo pipefail

source "$(dirname "$0")/lib.sh"
nodara=$(realpath -m "$1")
begin_run "$2" "$nodara" -- openbox xdotool xwininfo xprop import convert tesseract

start_desktop

project_file="$work/Tutorial.nodx"
cd "$work" || fail "cannot enter $work"

start_nodara
skip_onboarding 1-onboarding
open_tutorial 2-tutorial

# The canvas area, in client coordinates: right of the side bar (240) and its handle (5), under
# the top bar (70).
canvas_left=245
canvas_top=70

# find_word X Y W H WORD: waits until a screenshot shows the word in the rectangle; sets word_x,
# word_y (client coordinates of its centre).
word_shown() { screenshot && text_at "$@" >"$work/word"; }
find_word() {
    wait_until 8 word_shown "$@" || return 1
    read -r word_x word_y <"$work/word"
}
# click_word X Y W H WORD WHAT: clicks the word where a fresh screenshot shows it.
click_word() {
    find_word "$1" "$2" "$3" "$4" "$5" || { keep "no-$5"; fail "no \"$5\" to click for $6 (see no-$5.png)"; }
    click_at $((cx + word_x)) $((cy + word_y)) "$6"
}
# spread X Y W H: how much the rectangle's pixels differ (0 for one flat colour).
spread() {
    convert "$shot" -crop "${3}x$4+$((cx + $1))+$((cy + $2))" +repage -colorspace Gray \
        -format '%[fx:int(standard_deviation*10000)]' info:
}

# --- 2. The side bar lists every node ---------------------------------------------------------
wait_until 10 reads 0 70 240 50 "All Nodes (31)" ||
    { keep 3-side-bar; fail "the side bar does not read \"All Nodes (31)\" but \"$(read_in 0 70 240 50)\" (see 3-side-bar.png)"; }
keep 3-side-bar
log "the side bar reads \"All Nodes (31)\""

# --- 3. A search narrows the list; a row brings its node to the screen --------------------------
list_top=230
click_word 0 100 240 60 Search '"Search nodes"'
xdotool type --delay 40 "Anatomy"
sleep 1
list_text=$(read_in 0 "$list_top" 240 $((height - list_top - 120)))
keep 4-search
[[ "$list_text" == *"Node Anatomy"* ]] || fail "the searched list misses \"Node Anatomy\": $list_text (see 4-search.png)"
[[ "$list_text" != *"Welcome"* ]] || fail "the searched list still shows \"Welcome to Nodara\": $list_text (see 4-search.png)"
log "the search for \"Anatomy\" leaves: $list_text"
click_word 0 "$list_top" 240 120 Anatomy '"Node Anatomy" in the list'
# Shown at 100 % with its top-left corner at (600, 200) of the canvas area.
wait_until 10 reads $((canvas_left + 600)) $((canvas_top + 200)) 200 40 "Node Anatomy" ||
    { keep 5-located; fail "the card \"Node Anatomy\" is not at (600, 200) of the canvas at 100 % (see 5-located.png)"; }
keep 5-located
log "the card of \"Node Anatomy\" is on screen at 100 %"

# --- 4. The canvas settings switch the grid off at once -----------------------------------------
# Canvas (920..1120, 10..80) is empty: the first row of cards starts at y 100 and ends at x 900.
empty_x=$((canvas_left + 820)) empty_y=$((canvas_top + 110))
screenshot
grid_before=$(spread "$empty_x" "$empty_y" 190 60)
[ "$grid_before" -gt 0 ] || { keep 6-grid; fail "no grid on the empty canvas (see 6-grid.png)"; }
click_word 0 0 "$width" 70 Canvas '"Canvas"'
sleep 1
find_word 300 70 $((width - 600)) $((height - 70)) Show || { keep 6-canvas-settings; fail "no \"Show Grid\" row (see 6-canvas-settings.png)"; }
keep 6-canvas-settings
row_y=$word_y
# The switch at the row's end: the first blue along it.
switch=$(box_in 300 $((row_y - 12)) $((width - 600)) 24 1F8FFF) || fail "no switch on the \"Show Grid\" row (see 6-canvas-settings.png)"
read -r sx sy sw sh <<<"$switch"
click_at $((sx + sw / 2)) $((sy + sh / 2)) '"Show Grid"'
sleep 0.5
screenshot
keep 7-grid-off
grid_after=$(spread "$empty_x" "$empty_y" 190 60)
[ "$grid_after" = 0 ] || fail "the grid still shows behind the open dialog (spread $grid_after, before $grid_before; see 7-grid-off.png)"
log "Show Grid off: the grid is gone at once (spread $grid_before -> 0)"
xdotool key Escape
sleep 0.5

# --- 4b. A double click on a dependency's chip locates that node -------------------------------
# Node Anatomy depends on "What are Nodes?", which depends on "Welcome to Nodara". The list put
# Node Anatomy's card at (600, 200) of the canvas area; a located card has its middle as far into
# the canvas area as the window's middle is into the window: its top-left corner at (540, 285). The clicks are real ones,
# 120 ms and 40 ms apart; the first click of a double click must not open the card's detail view.
double_click_chip() {
    local card="$1" x="$2" y="$3" next="$4" delay="$5" picture="$6"
    # The chip's row lies in the lower half of the card, above the goal; its text is coloured.
    OCR_THRESHOLD=80 find_word $((canvas_left + x)) $((canvas_top + y + 100)) 210 160 Depends ||
        { keep "$picture"; fail "no \"Depends on\" chip on \"$card\" (see $picture.png)"; }
    pointer_to $((word_x)) $((word_y))
    xdotool click --repeat 2 --delay "$delay" 1
    away
    log "double-clicked the chip of \"$card\" ($delay ms apart)"
    wait_until 10 reads $((canvas_left + 540)) $((canvas_top + 285)) 210 40 "$next" ||
        { keep "$picture"; fail "\"$next\" is not where a located card goes (see $picture.png)"; }
    sleep 1
    screenshot
    keep "$picture"
    # The detail view would dim the top bar behind its sheet.
    [ "$(at 4 4)" = "$TOP_BAR" ] || fail "a detail view opened on the double click (see $picture.png)"
    log "\"$next\" is located, no detail view"
}
double_click_chip "Node Anatomy" 600 200 "What are Nodes" 120 7b-chip-located
double_click_chip "What are Nodes?" 540 285 "Welcome to Nodara" 40 7c-chip-located

# --- 5. Fit shows every node ----------------------------------------------------------------------
# The zoom controls' third button, at the bottom right of the canvas area: the panel ends 20 from
# the right and 170 from the bottom, with a margin of 8 and a border of 1; its buttons are 48.
click_at $((cx + width - 20 - 9 - 24)) $((cy + height - 170 - 9 - 24)) '"Fit"'
sleep 1
screenshot
keep 8-fit
# Every card lies in the view, away from its edges, around its middle (the panels painted over).
content=$(convert "$shot" -crop "$((width - canvas_left))x$((height - canvas_top))+$((cx + canvas_left))+$((cy + canvas_top))" +repage \
    -fill "#0F1013" -draw "rectangle $((width - canvas_left - 220)) $((height - canvas_top - 380)) $((width - canvas_left)) $((height - canvas_top))" \
    -fuzz 6% -trim -format '%w %h %X %Y' info:) || fail "nothing on the canvas after Fit (see 8-fit.png)"
read -r fw fh fx fy <<<"${content//+/}"
area_w=$((width - canvas_left)) area_h=$((height - canvas_top))
log "after Fit the cards span ${fw}x$fh at ($fx, $fy) of a ${area_w}x$area_h canvas area"
[ "$fx" -gt 5 ] && [ "$fy" -gt 5 ] && [ $((fx + fw)) -lt $((area_w - 5)) ] && [ $((fy + fh)) -lt $((area_h - 5)) ] ||
    fail "after Fit the cards run to the canvas area's edge (see 8-fit.png)"
[ $((fw * 10)) -gt $((area_w * 6)) ] || [ $((fh * 10)) -gt $((area_h * 6)) ] ||
    fail "after Fit the cards fill less than 60 % of the canvas area (see 8-fit.png)"

# --- 6. Map hides and shows the minimap -------------------------------------------------------
minimap_x=$((width - 20 - 8 - 150)) minimap_y=$((height - 10 - 8 - 150))
minimap_spread() { screenshot && spread "$minimap_x" "$minimap_y" 150 150; }
shown=$(minimap_spread)
[ "$shown" -gt 0 ] || fail "no minimap at the bottom right (see 8-fit.png)"
click_word 0 0 "$width" 70 Map '"Map"'
sleep 0.5
screenshot
keep 9-map-hidden
[ "$(spread "$minimap_x" "$minimap_y" 150 150)" -lt "$shown" ] || fail "Map did not hide the minimap (see 9-map-hidden.png)"
click_word 0 0 "$width" 70 Map '"Map"'
sleep 0.5
screenshot
keep 10-map-shown
[ "$(spread "$minimap_x" "$minimap_y" 150 150)" = "$shown" ] || fail "Map did not show the minimap again (see 10-map-shown.png)"
log "Map hides and shows the minimap"

# --- 6b. A click on the minimap moves the view there ---------------------------------------------
# The cards' extent on the canvas area (the panels painted over), as "W H X Y".
cards_extent() {
    convert "$shot" -crop "$((width - canvas_left))x$((height - canvas_top))+$((cx + canvas_left))+$((cy + canvas_top))" +repage \
        -fill "#0F1013" -draw "rectangle $((width - canvas_left - 220)) $((height - canvas_top - 380)) $((width - canvas_left)) $((height - canvas_top))" \
        -fuzz 6% -trim -format '%w %h %X %Y' info:
}
screenshot
read -r _ _ before_x before_y <<<"$(cards_extent | tr -d +)"
# Near the minimap's top-left corner: the view centres there, so the cards move right and down.
click_at $((cx + minimap_x + 12)) $((cy + minimap_y + 12)) "the minimap's top-left corner"
sleep 1
screenshot
keep 10b-minimap-click
read -r _ _ after_x after_y <<<"$(cards_extent | tr -d +)"
log "after the click on the minimap the cards start at ($after_x, $after_y), before ($before_x, $before_y)"
[ "$after_x" -gt $((before_x + 50)) ] && [ "$after_y" -gt $((before_y + 50)) ] ||
    fail "a click on the minimap did not move the view towards the canvas's top-left corner (see 10b-minimap-click.png)"

# --- 7. A new tag reaches the node editor and the saved file ----------------------------------------
click_word 0 0 "$width" 70 Tags '"Tags"'
sleep 1
click_word 300 70 $((width - 600)) $((height - 70)) Add '"Add Tag"'
xdotool type --delay 40 "launchday"
sleep 0.3
screenshot
keep 11-tags
click_word 300 $((height / 2)) $((width - 600)) $((height / 2)) Save 'the tag editor'"'"'s "Save"'
sleep 1
click_word 0 0 "$width" 70 Node '"Node"'
sleep 1.5
screenshot
keep 12-node-editor
[[ "$(ocr_in 0 70 "$width" $((height - 70)) | tr '\n' ' ')" == *launchday* ]] ||
    fail "the node editor does not offer the tag \"launchday\" (see 12-node-editor.png)"
log "the node editor offers the new tag"
xdotool key Escape
sleep 0.5
click_word 0 0 "$width" 70 Save '"Save"'
wait_for_file_dialog "Save Project" 13-save-dialog
xdotool type --delay 15 "$project_file"
xdotool key Return
wait_until 15 test -f "$project_file" || fail "no project file at $project_file"
sleep 1
cp "$project_file" "$artifacts/"
grep -q '"launchday"' "$project_file" || fail "the saved project does not carry the tag (see $(basename "$project_file"))"
log "the saved project carries the tag"

# --- 8. The side bar's width, dragged, is kept after a restart --------------------------------
# The handle spans x 240..244 while the side bar is 240 wide; a drag of 100 makes it 340.
probe_y=400
screenshot
handle_colour=$(at 241 "$probe_y")
[ "$handle_colour" != "$(at 236 "$probe_y")" ] || fail "no handle at x 241 (see 10-map-shown.png)"
pointer_to 242 400
xdotool mousedown 1
for step in 1 2 3 4 5; do pointer_to $((242 + step * 20)) 400; sleep 0.1; done
xdotool mouseup 1
away
sleep 0.5
wider() { screenshot && [ "$(at 341 "$probe_y")" = "$handle_colour" ] && [ "$(at 241 "$probe_y")" != "$handle_colour" ]; }
wait_until 5 wider || { keep 14-wider; fail "the handle is not at x 341 after a drag of 100 (see 14-wider.png)"; }
keep 14-wider
log "dragged: the side bar is 340 wide"

# --- 9. The saved tutorial is in the library; a double click on its row opens it -------------
close_main_window
start_nodara
tutorial_row() { text_at 0 $((height / 3)) "$width" $((height * 2 / 3)) Tutorial; }
wait_settled 30 tutorial_row || { keep 15-restart-dashboard; fail "the saved tutorial is not listed on the dashboard (see 15-restart-dashboard.png)"; }
keep 15-restart-dashboard
read -r row_x row_y <<<"$found"
# With a project in the library the tutorial stays a click away, in the action bar.
[[ "$(ocr_in 0 $((height / 3 + 40)) "$width" 80 | tr '\n' ' ')" == *"Learn Nodara"* ]] ||
    fail "no \"Learn Nodara\" on the dashboard (see 15-restart-dashboard.png)"
log "the dashboard offers \"Learn Nodara\""
log "the saved tutorial is listed at ($row_x, $row_y)"
pointer_to "$row_x" "$row_y"
xdotool click --repeat 2 --delay 80 1
away
# The busy indicator dims the dashboard to the top bar's colour: the editor is there once its
# side bar's handle is.
wait_until 30 wider || { keep 15-restart-editor; fail "no editor with a side bar 340 wide after a double click on the row (see 15-restart-editor.png)"; }
keep 15-restart-editor
log "a double click on the row opened it; the side bar keeps its width"
close_main_window
log "PASS"
