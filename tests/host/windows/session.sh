#!/usr/bin/env bash
# A whole run of Nodara.exe under wine against the stand-in engine: the plugins registered in
# order with the registrar of each name, the view attached with the keyboard focus, the window
# hidden until the first frame and shown by it, a DPI change moving the window to the suggested
# rectangle with the view refitted, a font change offered to the engine first and then
# reloading its fonts, the close offered too, and WM_CLOSE ending the process with exit code 0
# after the view controller is released. A missing plugin is reported and skipped.
#
# Usage: session.sh NODARA_EXE STAND_INS_DIR RUN_FOLDER
set -uo pipefail
source "$(dirname "$0")/wine_lib.sh"
nodara_exe=$1 stand_ins=$2
wine_environment "$(realpath "$3")"
work="$wine_run/session"
rm -rf "$work"
mkdir -p "$work"
start_wine_session "$work"
export NODARA_TEST_ENGINE_CLOSE=1
# Dark app mode: the host asks for a dark title bar, which wine may not support; it goes on.
set_registry_dword 'HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize' \
    AppsUseLightTheme 0

make_tree "$work/tree"
run_nodara "$work/tree" run
[ "$status" = 0 ] || fail "exit code $status after WM_CLOSE, not 0; $(cat "$work/tree/run.err")"
[ ! -s "$work/tree/run.err" ] || fail "a normal run wrote to standard error: $(cat "$work/tree/run.err")"
# The stand-in's own notes on what the system made of the host's requests are left out here.
actual=$(grep -vE '^(assets|icu|module|argument|monitor-dpi|client|dark-title-bar|dpi-awareness)=' \
    "$work/tree/run.record")
expected="controller=1272x693
registrar=FileDialogsPlugin
service=nodara.FileDialogs
registrar=LauncherPlugin
service=nodara.Launcher
attached=yes
focus=view
view-fills-client=yes
before-frame=Nodara 10,10 1280x720 hidden
offered=WM_SIZE
after-frame=Nodara 10,10 1280x720 visible
offered=WM_DPICHANGED
offered=WM_SIZE
after-dpi-change=Nodara 100,50 1000x600 visible
view-fills-client-after-dpi-change=yes
offered=WM_FONTCHANGE
fonts=reloaded
offered=WM_CLOSE
destroyed=yes"
# The frame's size depends on wine's theme: compare the controller with the client area.
expected=${expected/controller=1272x693/controller=$(record_value "$work/tree/run.record" client)}
if [ "$actual" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$actual")
    fail "the session went otherwise"
fi
log "plugins in order, hidden until the first frame, moved on a DPI change, fonts reloaded," \
    "closed with exit code 0"
log "under wine: title bar attribute 20 $(record_value "$work/tree/run.record" dark-title-bar)," \
    "DPI awareness $(record_value "$work/tree/run.record" dpi-awareness) (2 = per monitor)"

# Without the launcher plugin: one line says so, and the application runs on.
make_tree "$work/no-launcher"
rm "$work/no-launcher/app/bin/nodara_launcher.dll"
run_nodara "$work/no-launcher" run
[ "$status" = 0 ] || fail "without the launcher plugin: exit code $status, not 0"
grep -qxE 'Nodara: cannot load the plugin nodara_launcher\.dll: .+; going on without it' \
    "$work/no-launcher/run.err" ||
    fail "without the launcher plugin, standard error says \"$(cat "$work/no-launcher/run.err")\""
[ "$(record_value "$work/no-launcher/run.record" registrar)" = FileDialogsPlugin ] ||
    fail "without the launcher plugin, the registrars asked for were" \
        "$(record_value "$work/no-launcher/run.record" registrar)"
grep -q '^destroyed=yes$' "$work/no-launcher/run.record" || fail "without the launcher plugin the run did not end normally"
log "without the launcher plugin: $(cat "$work/no-launcher/run.err")"
log "PASS"
