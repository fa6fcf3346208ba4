#!/usr/bin/env bash
# End-to-end journey on the canvas of a map large enough to keep a base layer (600 nodes): on a
# fresh home the user skips the onboarding, imports the map through Qt's own file dialog, and in
# the editor zooms in with the mouse wheel over the green node, pans with the right button and
# drags the green node's card with the left button. Each step is checked on screenshots by the
# green card's box: its size follows the zoom, the pan moves it by the scale times the pointer's
# way, the drag by the pointer's way; then the drag is undone and redone with the keys.
#
# Usage: canvas_journey.sh PATH/TO/Nodara PATH/TO/make_map ARTIFACT_FOLDER
# Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb). Screenshots of every step and the logs
# stay in ARTIFACT_FOLDER.
set -uo pipefail

source "$(dirname "$0")/lib.sh"
nodara=$(realpath -m "$1")
make_map=$(realpath -m "$2")
begin_run "$3" "$nodara" "$make_map" -- openbox xdotool xwininfo xprop import convert

readonly GREEN=00FF00 # the border of the green node's card

map_file="$work/Canvas_Journey.nodx"
"$make_map" "$map_file" || fail "make_map could not write $map_file"

start_desktop

cd "$work" || fail "cannot enter $work"
start_nodara

# --- 1. The onboarding, skipped; "Import Project" on the empty dashboard ---------------------
skip_onboarding 1-onboarding

# Under the three statistics cards (panel-coloured rows), at the left: the white label of the
# outlined "Import Project" button.
import_button() {
    [ "$(at 8 $((height / 2)))" = "$DASHBOARD_BACKGROUND" ] || return 1
    local cards cards_bottom
    cards=$(colour_spans "$shot" "$cx" "$cy" $((width / 3)) $((height / 2)) "$PANEL" rows 8 0) ||
        return 1
    read -r _ cards_bottom <<<"$(head -n1 <<<"$cards")"
    colour_box "$shot" "$cx" $((cards_bottom + 4)) $((width / 3)) 70 FFFFFF 0
}
wait_settled 30 import_button || { keep 2-dashboard; fail "no \"Import Project\" under the statistics cards (see 2-dashboard.png)"; }
keep 2-dashboard
read -r x y w h <<<"$found"
log "\"Import Project\" label at ${w}x$h+$x+$y"
click_at $((x + w / 2)) $((y + h / 2)) '"Import Project"'

# --- 2. Qt's own file dialog ------------------------------------------------------------------
wait_for_file_dialog "Import Project" 3-file-dialog
xdotool type --delay 15 "$map_file"
xdotool key Return
log "chose $map_file"

# --- 3. The editor shows the map; the green card ----------------------------------------------
# The card's box: the green border, on top of every other card.
green_card() {
    [ "$(at 4 4)" = "$TOP_BAR" ] || return 1
    box_in 0 80 "$width" $((height - 80)) "$GREEN"
}
wait_settled 30 green_card || { keep 4-editor; fail "no green card on the canvas (see 4-editor.png)"; }
keep 4-editor
read -r gx gy gw gh <<<"$found"
log "green card at ${gw}x$gh+$gx+$gy"
[ "$gw" -ge 60 ] || fail "the green card is only $gw pixels wide (see 4-editor.png)"

# near A B TOLERANCE: |A - B| <= TOLERANCE.
near() {
    local difference=$(($1 - $2))
    [ "${difference#-}" -le "$3" ]
}

# --- 4. Zooming in with the wheel over the card -----------------------------------------------
# Two notches up, each e^(60/200) (three lines of 20 pixels): the card grows by e^0.6 ~ 1.822
# about the pointer.
px=$((gx + gw / 2)) py=$((gy + gh / 2))
xdotool mousemove --sync "$px" "$py"
xdotool click 4
sleep 0.2
xdotool click 4
xdotool mousemove --sync $((cx + width + 50)) $((cy + height + 50))
# card_moved_by DX DY TOLERANCE FROM_X FROM_Y: prints the green card's box when it lies moved
# by (DX, DY) from (FROM_X, FROM_Y).
card_moved_by() {
    local box x y
    box=$(green_card) || return 1
    read -r x y _ _ <<<"$box"
    near $((x - $4)) "$1" "$3" && near $((y - $5)) "$2" "$3" || return 1
    echo "$box"
}
zoomed_card() {
    local box w
    box=$(green_card) || return 1
    read -r _ _ w _ <<<"$box"
    near "$w" $((gw * 1822 / 1000)) 6 || return 1
    echo "$box"
}
wait_settled 20 zoomed_card || { keep 5-zoomed; fail "the green card did not grow by e^0.6 from $gw pixels: ${found:-nothing found} (see 5-zoomed.png)"; }
keep 5-zoomed
read -r zx zy zw zh <<<"$found"
log "zoomed: green card at ${zw}x$zh+$zx+$zy"
near $((zx + zw / 2)) "$px" 8 ||
    fail "the zoom moved the point under the pointer: card centre x $((zx + zw / 2)), pointer x $px"

# --- 5. Panning with the right button -----------------------------------------------------------
# The content moves the scale times the pointer's way; the scale is the card's width over the
# card's 200 units.
start_x=$((cx + width / 2)) start_y=$((cy + height / 2))
xdotool mousemove --sync "$start_x" "$start_y" mousedown 3
for step in 1 2 3 4 5; do
    xdotool mousemove --sync $((start_x - step * 20)) $((start_y - step * 10))
    sleep 0.03
done
xdotool mouseup 3
xdotool key Escape # the context menu the right click may open
xdotool mousemove --sync $((cx + width + 50)) $((cy + height + 50))
expected_dx=$((-100 * zw / 200)) expected_dy=$((-50 * zw / 200))
panned_card() { card_moved_by "$expected_dx" "$expected_dy" 3 "$zx" "$zy"; }
wait_settled 20 panned_card || { keep 6-panned; fail "the pan did not move the green card by ($expected_dx, $expected_dy) from ($zx, $zy): ${found:-nothing found} (see 6-panned.png)"; }
keep 6-panned
read -r ax ay aw ah <<<"$found"
log "panned: green card at ${aw}x$ah+$ax+$ay"

# --- 6. Dragging the card with the left button --------------------------------------------------
# Pressed on the card's title, moved by (80, 40): the card follows the pointer and stays there.
grab_x=$((ax + 30)) grab_y=$((ay + 20))
xdotool mousemove --sync "$grab_x" "$grab_y" mousedown 1
for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --sync $((grab_x + step * 10)) $((grab_y + step * 5))
    sleep 0.03
done
xdotool mouseup 1
xdotool mousemove --sync $((cx + width + 50)) $((cy + height + 50))
dragged_card() { card_moved_by 80 40 2 "$ax" "$ay"; }
wait_settled 20 dragged_card || { keep 7-dragged; fail "the drag did not move the green card by (80, 40) from ($ax, $ay): ${found:-nothing found} (see 7-dragged.png)"; }
keep 7-dragged
log "dragged: green card at $found"

# The drag is one step of the editor's history: Ctrl+Z puts the card back, Ctrl+Shift+Z moves
# it again.
xdotool key --clearmodifiers ctrl+z
undone_card() { card_moved_by 0 0 2 "$ax" "$ay"; }
wait_settled 20 undone_card || { keep 8-undone; fail "Ctrl+Z did not put the green card back at ($ax, $ay): ${found:-nothing found} (see 8-undone.png)"; }
keep 8-undone
xdotool key --clearmodifiers ctrl+shift+z
wait_settled 20 dragged_card || { keep 9-redone; fail "Ctrl+Shift+Z did not move the green card by (80, 40) again: ${found:-nothing found} (see 9-redone.png)"; }
keep 9-redone
log "undone and redone: green card at $found"

no_host_errors
log "PASS"
