#!/usr/bin/env bash
# Makes the private wine prefix the Windows host's tests share, afresh for each run: the first
# start of wine in a new prefix is the slow part, so it happens once.
#
# Usage: make_prefix.sh RUN_FOLDER
set -uo pipefail
source "$(dirname "$0")/wine_lib.sh"

mkdir -p "$1"
wine_environment "$(realpath "$1")"
wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
log "making the wine prefix $WINEPREFIX"
wine wineboot -i >"$wine_run/wineboot.log" 2>&1 || fail "wineboot failed (see $wine_run/wineboot.log)"
# Windows placed exactly where the program asks, without waiting on a window manager that
# Xvfb does not have; the title bars are drawn by wine either way.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null ||
    fail "cannot configure wine's X11 driver"
set_registry_dword 'HKCU\Control Panel\Desktop' LogPixels 96
wineserver -w
log "PASS"
