#!/usr/bin/env bash
# End-to-end, first run: the real Nodara on a virtual X server with a window manager and a
# fresh home folder. Checks the native splash, the main window's title, place, size and minimum
# size, the application's splash screen and then the onboarding by screenshot pixels (its pages
# dragged and flicked with the real pointer), and that closing the window ends the process with
# exit code 0.
#
# Usage: first_run.sh PATH/TO/Nodara ARTIFACT_FOLDER
# Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb). Screenshots and logs stay in
# ARTIFACT_FOLDER.
set -uo pipefail

source "$(dirname "$0")/lib.sh"
nodara=$(realpath -m "$1")
begin_run "$2" "$nodara" -- openbox xdotool xwininfo xprop import convert
[ -f "$(dirname "$nodara")/data/app.so" ] || fail "the application module is not built next to $nodara"

# Its home is fresh, so the run is a first run.
start_desktop

"$nodara" >"$artifacts/nodara.out" 2>"$artifacts/nodara.err" &
app_pid=$!
log "started $nodara (pid $app_pid)"

# --- The native splash: 400 x 300 at (760, 390) on a 1920 x 1080 screen, for 1.5 s. ---------
splash_id=""
find_splash() {
    splash_id=$(xwininfo -root -tree 2>/dev/null |
        awk '/ 400x300\+-?[0-9]+\+-?[0-9]+ +\+760\+390$/ && /"Nodara"/ { print $1; exit }')
    [ -n "$splash_id" ]
}
wait_until 10 find_splash || fail "no 400x300 splash window at (760, 390)"
log "native splash $splash_id is up"
# The screen shows the bitmap itself: a point of the word and points of the background. The
# window may be mapped a moment before it is painted, so look again until the splash is gone.
bitmap="$(dirname "$nodara")/../../assets/images/logo_white_big.bmp"
[ "$(pixel "$bitmap" 28 206)" != "$(pixel "$bitmap" 5 5)" ] ||
    fail "the splash bitmap has no visible word at (28, 206)"
mismatch=""
splash_painted() {
    import -window root "$artifacts/1-native-splash.png" || return 1
    local point x y expected actual
    for point in "28 206" "5 5" "200 150"; do
        read -r x y <<<"$point"
        expected=$(pixel "$bitmap" "$x" "$y")
        actual=$(pixel "$artifacts/1-native-splash.png" $((760 + x)) $((390 + y)))
        mismatch="pixel ($x, $y) is $actual on screen, $expected in the bitmap"
        [ "$actual" = "$expected" ] || return 1
    done
}
wait_until 1 splash_painted || fail "the splash does not show its bitmap: $mismatch"
log "native splash shows the bitmap"

# --- The main window, shown after the application's first frame. ----------------------------
wait_until 60 find_main_window || fail "no visible window named \"Nodara\""
shown_ms=$(now_ms)
log "main window $window_id is visible"

# The application's own splash screen: plain 0xFF0F1013 away from the centred word. Looked at
# again for a moment in case the first look comes before the first paint reaches the screen.
info=$(xwininfo -id "$window_id")
client_x=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
client_y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
width=$(awk '/^  Width:/ { print $2 }' <<<"$info")
height=$(awk '/^  Height:/ { print $2 }' <<<"$info")
splash_screen_visible() {
    import -window root "$artifacts/2-app-splash.png" || return 1
    local point x y
    for point in "20 20" "$((width - 20)) 20" "20 $((height - 20))" "$((width - 20)) $((height - 20))"; do
        read -r x y <<<"$point"
        colour=$(pixel "$artifacts/2-app-splash.png" $((client_x + x)) $((client_y + y)))
        mismatch="pixel ($x, $y) is $colour"
        [ "$colour" = 0F1013 ] || return 1
    done
}
wait_until 1 splash_screen_visible || fail "the splash screen's background 0F1013 is missing: $mismatch"
log "splash screen background checked ($(($(now_ms) - shown_ms)) ms after the window appeared)"

if xwininfo -id "$splash_id" 2>/dev/null | grep -q IsViewable; then
    fail "the native splash is still visible next to the main window"
fi

# --- Title and geometry: the frame at (10, 10), a client area of 1280 x 720. ---------------
title=$(xdotool getwindowname "$window_id")
[ "$title" = Nodara ] || fail "window title is \"$title\""
net_title=$(xprop -id "$window_id" _NET_WM_NAME)
[ "$net_title" = '_NET_WM_NAME(UTF8_STRING) = "Nodara"' ] || fail "unexpected $net_title"
[ "$width" = 1280 ] && [ "$height" = 720 ] || fail "client area is ${width}x$height, not 1280x720"
# _NET_FRAME_EXTENTS: left, right, top, bottom decoration widths of the window manager.
read -r left _ top _ < <(xprop -id "$window_id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
[ -n "$left" ] && [ -n "$top" ] || fail "the window manager reported no frame extents"
frame_x=$((client_x - left))
frame_y=$((client_y - top))
[ "$frame_x" = 10 ] && [ "$frame_y" = 10 ] ||
    fail "window frame is at ($frame_x, $frame_y), not (10, 10)"
log "title \"Nodara\", frame at (10, 10), client 1280x720"

# --- The onboarding, after the splash screen's 2.5 s and its 500 ms fade: 0xFF1C1F26. -------
onboarding_visible() {
    import -window root "$work/shot.png" || return 1
    local x y colour
    for point in "20 $((height / 2))" "$((width - 20)) $((height / 2))"; do
        read -r x y <<<"$point"
        colour=$(pixel "$work/shot.png" $((client_x + x)) $((client_y + y)))
        [ "$colour" = 1C1F26 ] || return 1
    done
}
wait_until 30 onboarding_visible || {
    cp "$work/shot.png" "$artifacts/3-onboarding.png"
    fail "the onboarding background 1C1F26 did not appear (see 3-onboarding.png)"
}
cp "$work/shot.png" "$artifacts/3-onboarding.png"
log "onboarding background checked ($(($(now_ms) - shown_ms)) ms after the window appeared)"

# --- The pages follow the pointer: dragged half a page and more they turn, flicked they turn too.
# The page indicator's dots lie at x 618, 640 and 662, y 564; the current one is blue.
dot() { pixel "$work/shot.png" $((client_x + $1)) $((client_y + 564)); }
current_blue=$(dot 618)
[ "$current_blue" != "$(dot 640)" ] || fail "the first page's dot looks like the others (see 3-onboarding.png)"
drag_page() {
    local from=$1 to=$2 steps=$3 pause=$4 i
    xdotool mousemove --sync $((client_x + from)) $((client_y + 620)) mousedown 1
    for i in $(seq 1 "$steps"); do
        xdotool mousemove $((client_x + from + (to - from) * i / steps)) $((client_y + 620))
        sleep "$pause"
    done
    xdotool mouseup 1
    xdotool mousemove $((client_x + width + 50)) $((client_y + height + 50))
}
on_page() {
    import -window root "$work/shot.png" || return 1
    [ "$(dot "$1")" = "$current_blue" ]
}
# Slowly, 60 % of the page to the left: the second page.
drag_page 1000 232 30 0.05
wait_until 3 on_page 640 || { cp "$work/shot.png" "$artifacts/3b-dragged.png"; fail "a drag to the left did not turn to the second page (see 3b-dragged.png)"; }
sleep 0.8
import -window root "$artifacts/3b-dragged.png"
log "a slow drag to the left turned to the second page"
# A quick flick of 150 pixels to the right: back to the first.
drag_page 500 650 3 0.01
wait_until 3 on_page 618 || { cp "$work/shot.png" "$artifacts/3c-flicked.png"; fail "a flick to the right did not turn back to the first page (see 3c-flicked.png)"; }
sleep 0.8
import -window root "$artifacts/3c-flicked.png"
log "a flick to the right turned back to the first page"

# --- Minimum size 1000 x 700: advertised to the window manager and enforced. ---------------
hints=$(xprop -id "$window_id" WM_NORMAL_HINTS)
grep -q 'program specified minimum size: 1000 by 700' <<<"$hints" ||
    fail "WM_NORMAL_HINTS has no minimum size of 1000 by 700: $hints"
# Asked for less, the window manager gives the minimum: it shrinks, but no further.
xdotool windowsize "$window_id" 800 600
at_minimum() {
    info=$(xwininfo -id "$window_id")
    width=$(awk '/^  Width:/ { print $2 }' <<<"$info")
    height=$(awk '/^  Height:/ { print $2 }' <<<"$info")
    [ "$width" = 1000 ] && [ "$height" = 700 ]
}
wait_until 3 at_minimum || fail "asked for 800x600, the window became ${width}x$height, not 1000x700"
import -window root "$artifacts/4-minimum-size.png"
log "asked for 800x600, got ${width}x$height"

# --- Closing the window ends the process with exit code 0. ---------------------------------
close_main_window

no_host_errors
log "PASS"
