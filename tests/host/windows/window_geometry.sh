#!/usr/bin/env bash
# The window "Nodara" under wine at 96, 120 and 144 dpi (the prefix's LogPixels): its outer
# rectangle as GetWindowRect reports it, measured by the stand-in engine when the first frame
# is drawn, is the logical (10,10) 1280 x 720 times dpi / 96, truncated; the view fills the
# client area and the engine's view controller is made at the client size.
#
# Usage: window_geometry.sh NODARA_EXE STAND_INS_DIR RUN_FOLDER
set -uo pipefail
source "$(dirname "$0")/wine_lib.sh"
nodara_exe=$1 stand_ins=$2
wine_environment "$(realpath "$3")"
work="$wine_run/window_geometry"
rm -rf "$work"
mkdir -p "$work"
start_wine_session "$work"
trap 'set_registry_dword "HKCU\\Control Panel\\Desktop" LogPixels 96; end_wine_session' EXIT

make_tree "$work/tree"
export NODARA_TEST_ENGINE_CLOSE=1

# dpi   the window's outer rectangle
cases="96  10,10 1280x720
120 12,12 1600x900
144 15,15 1920x1080"

while read -r dpi origin size; do
    set_registry_dword 'HKCU\Control Panel\Desktop' LogPixels "$dpi"
    run_nodara "$work/tree" "dpi$dpi"
    record="$work/tree/dpi$dpi.record"
    [ "$status" = 0 ] || fail "$dpi dpi: exit code $status; $(cat "$work/tree/dpi$dpi.err")"
    [ "$(record_value "$record" monitor-dpi)" = "$dpi" ] ||
        fail "$dpi dpi: the engine reported $(record_value "$record" monitor-dpi) dpi for the monitor"
    before=$(record_value "$record" before-frame)
    [ "$before" = "Nodara $origin $size hidden" ] ||
        fail "$dpi dpi: before the first frame the window is \"$before\", not \"Nodara $origin $size hidden\""
    [ "$(record_value "$record" view-fills-client)" = yes ] ||
        fail "$dpi dpi: the view does not fill the client area"
    controller=$(record_value "$record" controller)
    [ "$controller" = "$(record_value "$record" client)" ] ||
        fail "$dpi dpi: view controller made at $controller, the client area is $(record_value "$record" client)"
    log "$dpi dpi: Nodara at $origin, $size; view $controller"
done <<<"$cases"

log "PASS"
