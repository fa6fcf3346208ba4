#!/usr/bin/env bash
# The native splash under wine, watched from a second Windows process (window_probe.exe): with
# the bitmap two folders above the executable, a borderless tool window shows it at its own
# size at ((2560 - 400) / 2, (1440 - 300) / 2) for 1.5 s before the main window exists; without
# the bitmap there is none, and the main window comes at once.
#
# Usage: splash.sh NODARA_EXE STAND_INS_DIR RUN_FOLDER SOURCE_SPLASH_BITMAP
set -uo pipefail
source "$(dirname "$0")/wine_lib.sh"
nodara_exe=$1 stand_ins=$2
wine_environment "$(realpath "$3")"
logo=$(realpath "$4")
work="$wine_run/splash"
rm -rf "$work"
mkdir -p "$work"
start_wine_session "$work"
# The probe closes the main window once it has seen it.
unset NODARA_TEST_ENGINE_CLOSE

# A bitmap of another size than the product's, made here: the window takes the bitmap's size.
convert -size 200x100 xc:'#2040A0' BMP3:"$work/small.bmp" || fail "cannot make a test bitmap"

# watch NAME: runs the probe, then Nodara.exe in the tree NAME; the probe's lines in $events.
watch() {
    local tree="$work/$1" output="$work/$1.probe"
    rm -f "$output"
    wine "$stand_ins/window_probe.exe" "$(winpath "$output")" 20 &
    local probe=$!
    wait_until 20 grep -qs '^ready$' "$output" || fail "$1: the window probe did not start"
    run_nodara "$tree" run
    wait "$probe"
    [ "$status" = 0 ] || fail "$1: exit code $status; $(cat "$tree/run.err")"
    events=$(cat "$output")
}

# tree        the bitmap                    the splash window's rectangle
cases="product $logo 1080,570 400x300
small $work/small.bmp 1080,570 200x100"

while read -r name bitmap origin size; do
    make_tree "$work/$name" "$bitmap"
    watch "$name"
    shown=$(sed -n 's/^splash-shown=//p' <<<"$events")
    gone=$(sed -n 's/^splash-gone=//p' <<<"$events")
    main=$(sed -n 's/^main-window=//p' <<<"$events")
    [ -n "$shown" ] || fail "$name: no splash window; the probe saw: $events"
    [ -n "$gone" ] && [ -n "$main" ] || fail "$name: the probe saw: $events"
    read -r gone_ms rect <<<"$gone"
    [ "$rect" = "$origin $size" ] || fail "$name: the splash window is at $rect, not $origin $size"
    # The probe looks every 20 ms, so it may see the splash a little late, never early.
    ((gone_ms - shown >= 1400)) || fail "$name: the splash stayed $((gone_ms - shown)) ms, not 1.5 s"
    ((main >= gone_ms)) ||
        fail "$name: the main window came at $main ms, before the splash went at $gone_ms ms"
    log "$name: splash at $rect for $((gone_ms - shown)) ms, then the main window"
done <<<"$cases"

make_tree "$work/no-bitmap"
watch no-bitmap
grep -q '^splash-shown=' <<<"$events" && fail "a splash window without a bitmap: $events"
grep -q '^main-window=' <<<"$events" || fail "without a bitmap, no main window: $events"
log "no bitmap: no splash, the main window at $(sed -n 's/^main-window=//p' <<<"$events") ms"
log "PASS"
