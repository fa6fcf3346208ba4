#!/usr/bin/env bash
# End-to-end journey through the editor's keys and its Undo and Redo buttons on the real xcb
# platform. On a fresh home Nodara is started with a map of three nodes; after the onboarding
# the user presses each key of the README's key table and clicks Undo and Redo in the top bar:
# Fit and the zoom keys resize the cards, Ctrl+A and Escape select and clear (the side bar
# outlines the selection), V, H and held Space switch the tools (the switcher's lit button),
# copy, paste, duplicate, Delete and Backspace change the side bar's count (read off the screenshots), the
# Undo and Redo buttons and keys walk the history (the buttons' glyphs grey at its ends), Ctrl+S
# saves (checked with nodara-file), Ctrl+E exports a picture through Qt's file dialog and Ctrl+N opens the
# node editor, which Escape closes.
#
# Usage: editor_keys_journey.sh PATH/TO/Nodara PATH/TO/nodara-file ARTIFACT_FOLDER SAMPLE.nodx
# Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb). Screenshots of every step, the saved
# project file and the logs stay in ARTIFACT_FOLDER.
set -uo pipefail

source "$(dirname "$0")/lib.sh"
nodara=$(realpath -m "$1")
nodara_file=$(realpath -m "$2")
sample=$(realpath -m "$4")
begin_run "$3" "$nodara" "$nodara_file" -- openbox xdotool xwininfo xprop import convert identify tesseract
[ -f "$sample" ] || fail "no sample project at $sample"

readonly SELECTED=00E5FF # a selected card's border, and the lit tool button
readonly PURPLE=673AB7   # the border of the "Plan the launch" card
readonly WHITE=FFFFFF    # an enabled icon's glyph

# The sample, its cyan card made blue so that only the selection is cyan.
map="$work/keys.nodx"
sed 's/4278247935/4280391411/g' "$sample" >"$map"

start_desktop
cd "$work" || fail "cannot enter $work"
start_nodara "$map"
skip_onboarding 1-onboarding

editor_shown() { screenshot && [ "$(at 4 4)" = "$TOP_BAR" ]; }
wait_until 40 editor_shown || { keep 2-editor; fail "no editor (see 2-editor.png)"; }

# count_is N: the side bar reads "All Nodes (N)".
count_is() { reads 0 70 240 50 "All Nodes ($1)"; }
# expect_count N PICTURE WHAT
expect_count() {
    wait_until 10 count_is "$1" ||
        { keep "$2"; fail "after $3 the side bar reads \"$(read_in 0 70 240 50)\", not \"All Nodes ($1)\" (see $2.png)"; }
    keep "$2"
    log "after $3: $1 nodes"
}
expect_count 3 2-editor "opening"

# key KEYS...: presses the keys on the editor's window.
key() {
    xdotool key --clearmodifiers "$@"
    log "pressed $*"
}

# --- 1. Fit, then the zoom keys: the cards of the first view are too small to measure ---------
card_width() { screenshot && box_in 250 75 $((width - 250)) $((height - 75)) "$PURPLE" | cut -d' ' -f3; }
# zoomed KEYS... CMP: the key makes the purple card wider (-gt), narrower (-lt) or another
# width (-ne).
zoomed() {
    local before after cmp=${*: -1}
    before=$(card_width) || fail "no purple card to measure"
    key "${@:1:$#-1}"
    grown() { after=$(card_width) && [ "$after" "$cmp" "$before" ]; }
    wait_until 5 grown || { keep "zoom-$1"; fail "$1 left the card $before wide (see zoom-$1.png)"; }
    log "$1: card $before -> $after pixels wide"
}
key ctrl+0
fitted() { local w; w=$(card_width) && [ "$w" -ge 60 ]; }
wait_until 5 fitted || { keep 2-fit; fail "Ctrl+0 did not bring the cards into view at a size (see 2-fit.png)"; }
keep 2-fit
zoomed ctrl+equal -gt
zoomed ctrl+minus -lt
zoomed ctrl+plus -gt
zoomed ctrl+KP_Add -gt
zoomed ctrl+KP_Subtract -lt

# --- 2. Select all, clear ---------------------------------------------------------------------
# The side bar outlines the cards of the selection; a card's timeline text is cyan too, but
# narrow.
selection_shown() {
    local box
    screenshot && box=$(box_in 10 180 235 $((height - 300)) "$SELECTED") &&
        [ "$(cut -d' ' -f3 <<<"$box")" -ge 150 ]
}
no_selection() { ! selection_shown; }
no_selection || { keep 3-selected; fail "a card is selected before any key (see 3-selected.png)"; }
key ctrl+a
wait_until 5 selection_shown || { keep 3-selected; fail "Ctrl+A selected nothing (see 3-selected.png)"; }
keep 3-selected
key Escape
wait_until 5 no_selection || { keep 4-cleared; fail "Escape left the selection (see 4-cleared.png)"; }
keep 4-cleared

# --- 3. The tools: V, H, held Space -------------------------------------------------------------
# The lit tool button's left edge, in the switcher right of the title.
lit_tool() { screenshot && box_in 100 0 400 70 "$SELECTED" | cut -d' ' -f1; }
select_x=$(lit_tool) || { keep 5-tools; fail "no lit tool button (see 5-tools.png)"; }
tool_is() { [ "$(lit_tool)" "$1" "$select_x" ]; }
key h
wait_until 5 tool_is -gt || { keep 5-hand; fail "H did not light the hand tool (see 5-hand.png)"; }
keep 5-hand
key v
wait_until 5 tool_is -eq || { keep 6-select; fail "V did not light the select tool (see 6-select.png)"; }
xdotool keydown space
wait_until 5 tool_is -gt || { keep 7-space; xdotool keyup space; fail "held Space did not light the hand tool (see 7-space.png)"; }
keep 7-space-held
xdotool keyup space
wait_until 5 tool_is -eq || { keep 8-space; fail "releasing Space did not bring the select tool back (see 8-space.png)"; }
log "V, H and held Space switch the tools"

# --- 4. Copy, paste, duplicate, delete ------------------------------------------------------------
away
key ctrl+a ctrl+c ctrl+v
expect_count 6 10-pasted "Ctrl+A, Ctrl+C, Ctrl+V"
key ctrl+d
expect_count 9 11-duplicated "Ctrl+D"
key Delete
expect_count 6 12-deleted "Delete"
key ctrl+a BackSpace
expect_count 0 13-backspace "Ctrl+A, Backspace"

# --- 5. The Undo and Redo buttons ---------------------------------------------------------------
# Between the last labelled action ("Node") and Save, both panel-coloured, lie Undo and Redo:
# white glyphs while they can act, grey at the ends of the history.
# The labelled buttons: panel-coloured runs at least 30 wide (an icon's edge blends into less).
panel_spans=$(colour_spans "$shot" $((cx + width / 2)) $((cy + 15)) $((width / 2)) 40 "$PANEL" columns 4 |
    awk '$2 - $1 >= 30') || fail "no buttons in the top bar's right half"
save_left=$(tail -n2 <<<"$panel_spans" | head -n1 | cut -d' ' -f1)
node_right=$(tail -n3 <<<"$panel_spans" | head -n1 | cut -d' ' -f2)
[ $((save_left - node_right)) -gt 40 ] || fail "no room for Undo and Redo between Node and Save ($node_right to $save_left)"
history_left=$((node_right + 1)) history_width=$((save_left - node_right - 1))
# glyphs: the white glyphs' column spans between Node and Save, one line each.
glyphs() { screenshot && colour_spans "$shot" "$history_left" $((cy + 15)) "$history_width" 40 "$WHITE" columns 2; }
glyph_count() { local g; g=$(glyphs) || { echo 0; return; }; wc -l <<<"$g"; }
# Only Undo can act now: one white glyph, the left one.
wait_until 5 test "$(glyph_count)" = 1 || { keep 14-buttons; fail "Redo is not grey at the end of the history (see 14-buttons.png)"; }
keep 14-buttons
read -r undo_first undo_last <<<"$(glyphs)"
undo_x=$(((undo_first + undo_last) / 2))
button_y=$((cy + 35))

# The tooltip says what Undo would do.
xdotool mousemove --sync "$undo_x" "$button_y"
tooltip_reads() { reads $((undo_x - cx - 150)) $((button_y - cy)) 400 80 "Undo Delete"; }
wait_until 5 tooltip_reads || { keep 15-tooltip; fail "the Undo button's tooltip reads \"$(read_in $((undo_x - cx - 150)) $((button_y - cy)) 400 80)\" (see 15-tooltip.png)"; }
keep 15-tooltip
log "the Undo button's tooltip reads \"Undo Delete\""

click_at "$undo_x" "$button_y" "Undo"
expect_count 6 16-undo-button "the Undo button"
wait_until 5 test "$(glyph_count)" = 2 || { keep 16-undo-button; fail "Redo did not light up after an undo (see 16-undo-button.png)"; }
read -r redo_first redo_last <<<"$(glyphs | tail -n1)"
redo_x=$(((redo_first + redo_last) / 2))
click_at "$redo_x" "$button_y" "Redo"
expect_count 0 17-redo-button "the Redo button"
wait_until 5 test "$(glyph_count)" = 1 || { keep 17-redo-button; fail "Redo is not grey again (see 17-redo-button.png)"; }
click_at "$undo_x" "$button_y" "Undo"
expect_count 6 18-undo-again "the Undo button again"

# --- 6. The history keys --------------------------------------------------------------------------
key ctrl+z
expect_count 9 19-ctrl-z "Ctrl+Z"
key ctrl+shift+z
expect_count 6 20-ctrl-shift-z "Ctrl+Shift+Z"
key ctrl+y
expect_count 0 21-ctrl-y "Ctrl+Y"
key ctrl+z
expect_count 6 22-ctrl-z "Ctrl+Z"

# --- 7. Save, export, new node ------------------------------------------------------------------
before=$(stat -c %Y "$map")
sleep 1.1 # a second later, so that the file's time tells the save
key ctrl+s
saved() { [ "$(stat -c %Y "$map")" != "$before" ] && "$nodara_file" check "$map" >/dev/null 2>&1; }
wait_until 20 saved || { screenshot; keep 23-saved; fail "Ctrl+S did not write $map (see 23-saved.png)"; }
cp "$map" "$artifacts/saved.nodx"
verdict=$("$nodara_file" check "$map" 2>&1)
# The sample's comment boxes stay as they were.
boxes=$("$nodara_file" check "$sample" | sed -E 's/.*, ([0-9]+) comment box.*/\1/')
[ "$verdict" = "$map: ok (6 nodes, $boxes comment boxes)" ] || fail "nodara-file says \"$verdict\""
log "Ctrl+S saved: $verdict"

key ctrl+e
wait_for_file_dialog "Export Project" 24-export-dialog
# The dialog's first type, a PNG picture, decides the format.
xdotool type --delay 15 "$work/keys.png"
xdotool key Return
wait_until 30 test -s "$work/keys.png" || fail "Ctrl+E wrote no $work/keys.png"
picture_ok() { identify "$work/keys.png" >/dev/null 2>&1; }
wait_until 10 picture_ok || fail "the export is no picture"
cp "$work/keys.png" "$artifacts/"
log "Ctrl+E exported the map"

wait_until 10 editor_shown || { keep 25-editor; fail "the editor is not back after the export (see 25-editor.png)"; }
key ctrl+n
node_editor() {
    screenshot && [ "$(at 4 4)" != "$TOP_BAR" ] &&
        box_in $((width / 2)) $((height - 90)) $((width / 2)) 90 "$DEEP_PURPLE" >/dev/null
}
wait_until 10 node_editor || { keep 26-node-editor; fail "Ctrl+N opened no node editor (see 26-node-editor.png)"; }
keep 26-node-editor
key Escape
wait_until 10 editor_shown || { keep 27-closed; fail "Escape did not close the node editor (see 27-closed.png)"; }
keep 27-closed
expect_count 6 27-closed "Ctrl+N and Escape"

no_host_errors
log "PASS"
