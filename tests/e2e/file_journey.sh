#!/usr/bin/env bash
# End-to-end journey of maps that come in and go out. On a fresh home Nodara is started with a
# project file: the onboarding comes first, then the file opens in the editor. A second start
# with another file (a path relative to its own folder) hands it to the running Nodara, which
# opens it. Started again without a file, the dashboard lists both; the row menu's "Export…"
# writes a PNG through Qt's file dialog, checked for its size, its non-background pixels and a
# card's title read off it; the dashboard's "Import Project" opens a JSON Canvas file as a
# project. Texts are read off the screenshots (tesseract), buttons are found by their colour.
#
# Usage: file_journey.sh PATH/TO/Nodara ARTIFACT_FOLDER SAMPLE.nodx
# Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb). Screenshots of every step, the exported
# picture and the logs stay in ARTIFACT_FOLDER.
set -uo pipefail

source "$(dirname "$0")/lib.sh"
nodara=$(realpath -m "$1")
sample=$(realpath -m "$3")
begin_run "$2" "$nodara" -- openbox xdotool xwininfo xprop import convert identify tesseract
[ -f "$sample" ] || fail "no sample project at $sample"

start_desktop

readonly GREY=9E9E9E          # the icon of a table row's actions button
readonly ACTIVE_GREEN=4CAF50  # the dot of the "Active" status

# The maps: the sample, and a copy of it with its own id, name and first title.
mkdir -p "$work/maps" "$work/elsewhere"
map="$work/maps/map.nodx"
cp "$sample" "$map"
sed -e 's/"id":"3f6c2a8e-5b1d-4c7a-9e2f-8a4b6d0c1e57"/"id":"7d1e0c55-2b7a-4f3e-8c61-0a9b8c7d6e5f"/' \
    -e 's/"Welcome to Nodara"/"Second Map"/' -e 's/"Start here"/"Second start"/' \
    "$sample" >"$work/maps/other.nodx"
cat >"$work/maps/board.canvas" <<'CANVAS'
{"nodes":[
 {"id":"a","type":"text","x":-200,"y":-50,"width":260,"height":90,"text":"# Gather ideas\nEverything goes on the board"},
 {"id":"b","type":"text","x":200,"y":-50,"width":260,"height":90,"text":"# Pick three"},
 {"id":"g","type":"group","x":-240,"y":-120,"width":760,"height":260,"label":"Brainstorm"}],
 "edges":[{"id":"e","fromNode":"a","toNode":"b","toEnd":"arrow"}]}
CANVAS

side_bar_reads() { reads 0 70 240 300 "$1"; }
editor_shown() { screenshot && [ "$(at 4 4)" = "$TOP_BAR" ]; }
# wait_for_editor_with TITLE PICTURE: the editor, its side bar listing TITLE.
wait_for_editor_with() {
    wait_until 40 editor_shown || { keep "$2"; fail "no editor (see $2.png)"; }
    wait_until 15 side_bar_reads "$1" ||
        { keep "$2"; fail "the editor does not list \"$1\" (see $2.png)"; }
    keep "$2"
    log "the editor lists \"$1\""
}

# --- 1. Started with a file: the onboarding first, then the file in the editor ------------------
start_nodara "$map"
skip_onboarding 1-onboarding
wait_for_editor_with "Start here" 2-map-opened

# --- 2. A second start hands its file over --------------------------------------------------------
(cd "$work/maps" && exec "$nodara" other.nodx) >"$artifacts/second.out" 2>"$artifacts/second.err" &
second_pid=$!
log "started a second Nodara with other.nodx (pid $second_pid)"
second_ended() { ! kill -0 "$second_pid" 2>/dev/null; }
wait_until 60 second_ended || { kill -KILL "$second_pid"; fail "the second Nodara still runs"; }
wait "$second_pid"
status=$?
[ "$status" = 0 ] || fail "the second Nodara ended with exit code $status (see second.err)"
log "the second Nodara handed over and ended with exit code 0"
wait_for_editor_with "Second start" 3-handed-over
close_main_window

# --- 3. The dashboard lists both; the row menu's "Export…" writes a PNG ---------------------------
start_nodara
row_actions() {
    [ "$(at 8 $((height / 2)))" = "$DASHBOARD_BACKGROUND" ] || return 1
    local dots top bottom icons
    dots=$(colour_spans "$shot" "$cx" $((cy + 100)) "$width" $((height - 100)) "$ACTIVE_GREEN" rows 4) ||
        return 1
    [ "$(wc -l <<<"$dots")" = 2 ] || return 1
    read -r top bottom <<<"$(head -n1 <<<"$dots")"
    icons=$(colour_spans "$shot" "$cx" $((top - 6)) "$width" $((bottom - top + 12)) "$GREY" columns 6 0) ||
        return 1
    read -r first last <<<"$(tail -n1 <<<"$icons")"
    echo "$(((first + last) / 2)) $(((top + bottom) / 2))"
}
wait_settled 30 row_actions || { keep 4-dashboard; fail "the dashboard does not list two projects (see 4-dashboard.png)"; }
keep 4-dashboard
read -r ax ay <<<"$found"
click_at "$ax" "$ay" "the first row's actions"
export_shown() { screenshot && text_at $((ax - cx - 200)) $((ay - cy)) 400 220 Export >"$work/word"; }
wait_until 5 export_shown || { keep 5-actions; fail "no \"Export…\" in the row's menu (see 5-actions.png)"; }
keep 5-actions
read -r wx wy <"$work/word"
click_at $((cx + wx)) $((cy + wy)) '"Export…"'
wait_for_file_dialog "Export Project" 6-export-dialog
screenshot
keep 6-export-dialog
picture="$work/elsewhere/exported"
# No extension typed: the type chosen in the dialog, PNG at first, gives it.
xdotool type --delay 15 "$picture"
xdotool key Return
wait_until 20 test -s "$picture.png" || { screenshot; keep 7-exported; fail "no picture at $picture.png"; }
sleep 0.5
cp "$picture.png" "$artifacts/exported.png"
size=$(identify -format '%w %h %m' "$picture.png") || fail "the exported file is no picture"
read -r pw ph format <<<"$size"
log "exported a $format picture of ${pw}x$ph"
[ "$format" = PNG ] || fail "the exported picture is $format, not PNG"
# The sample's cards and box lie between (400, 300) and about (1260, 620), 40 units of margin.
[ "$pw" -ge 800 ] && [ "$pw" -le 2000 ] && [ "$ph" -ge 300 ] && [ "$ph" -le 1200 ] ||
    fail "the picture's size ${pw}x$ph does not fit the map's cards"
background=$(pixel "$picture.png" 1 1)
share=$(convert "$picture.png" -alpha off -fuzz 3% -fill black -opaque "#$background" \
    -fill white +opaque black -colorspace Gray -format '%[fx:mean]' info:)
log "background #$background; $share of the pixels are something else"
awk -v s="$share" 'BEGIN { exit !(s > 0.05) }' || fail "the picture is almost all background ($share)"
convert "$picture.png" -colorspace Gray -negate -resize 200% -threshold 60% "$work/picture-ocr.png"
picture_text=$(tesseract "$work/picture-ocr.png" - --psm 11 2>/dev/null | tr '\n' ' ')
log "read off the picture: $picture_text"
[[ "$picture_text" == *"launch"* ]] || fail "the picture does not show the card \"Plan the launch\""
banner_reads() { reads 0 $((height - 140)) "$width" 140 "Exported to exported.png"; }
wait_until 5 banner_reads || { keep 7-exported; fail "no banner \"Exported to exported.png\" (see 7-exported.png)"; }
keep 7-exported

# --- 4. "Import Project" opens a JSON Canvas file as a project ------------------------------------
import_button() {
    [ "$(at 8 $((height / 2)))" = "$DASHBOARD_BACKGROUND" ] || return 1
    text_at 0 150 "$width" 300 Import
}
wait_settled 15 import_button || { keep 8-dashboard; fail "no \"Import Project\" (see 8-dashboard.png)"; }
read -r ix iy <<<"$found"
click_at $((cx + ix)) $((cy + iy)) '"Import Project"'
wait_for_file_dialog "Import Project" 9-import-dialog
xdotool type --delay 15 "$work/maps/board.canvas"
xdotool key Return
wait_for_editor_with "Gather ideas" 10-canvas-imported
side_bar_reads "Pick three" || fail "the imported canvas lacks \"Pick three\" (see 10-canvas-imported.png)"
close_main_window
no_host_errors
log "PASS"
