# Helpers shared by the Windows host's tests under wine: the private prefix in the build folder,
# a virtual display of its own, a runnable tree of the real Nodara.exe with the stand-ins, and
# running it.

source "$(dirname "${BASH_SOURCE[0]}")/../../e2e/lib.sh"

# wine_environment RUN_FOLDER: the prefix lives in RUN_FOLDER/prefix, made by make_prefix.sh.
# No debug chatter; no Mono or Gecko installers; UTF-8 so that wine reads the arguments right.
wine_environment() {
    wine_run=$1
    export WINEPREFIX="$wine_run/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    export LANG=C.UTF-8 LC_ALL=C.UTF-8
}

# winpath PATH: the Windows form of a Unix path, through wine's drive Z:.
winpath() {
    local path
    path=$(realpath -m "$1")
    echo "Z:${path//\//\\}"
}

# start_wine_session WORK: a 2560 x 1440 virtual X server (wine shrinks windows larger than the
# screen, and 1920 x 1080 at 144 dpi is just that), and a wine server kept running between the
# processes of one script, so that each start costs well under a second.
start_wine_session() {
    [ -d "$WINEPREFIX" ] || fail "no wine prefix at $WINEPREFIX (make_prefix.sh makes it)"
    Xvfb -displayfd 3 -screen 0 2560x1440x24 -nolisten tcp -noreset 3>"$1/display" \
        2>"$1/xvfb.log" &
    xvfb_pid=$!
    wait_until 15 grep -q '^[0-9]' "$1/display" || fail "Xvfb did not start (see $1/xvfb.log)"
    export DISPLAY=":$(cat "$1/display")"
    wineserver -p
    trap end_wine_session EXIT
}

end_wine_session() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    stop_process "$xvfb_pid"
}

# set_registry_dword KEY NAME VALUE
set_registry_dword() {
    wine reg add "$1" /v "$2" /t REG_DWORD /d "$3" /f >/dev/null ||
        fail "cannot set $1\\$2 in the wine prefix"
}

# make_tree FOLDER [SPLASH_BITMAP]: the installed layout, FOLDER/app/bin/{Nodara.exe, the two
# plugin DLLs, data\app.dll} and, when given, the splash bitmap two levels above the executable.
make_tree() {
    local folder=$1 bin="$1/app/bin"
    rm -rf "$folder"
    mkdir -p "$bin/data"
    cp "$nodara_exe" "$bin/Nodara.exe"
    cp "$stand_ins/nodara_file_dialogs.dll" "$stand_ins/nodara_launcher.dll" "$bin/"
    cp "$stand_ins/app.dll" "$bin/data/app.dll"
    if [ $# -ge 2 ]; then
        mkdir -p "$folder/assets/images"
        cp "$2" "$folder/assets/images/logo_white_big.bmp"
    fi
}

# run_nodara FOLDER NAME [ARGUMENT...]: runs FOLDER's Nodara.exe; its standard output, standard
# error (line ends as Unix ones) and the stand-in engine's record go to FOLDER/NAME.{out,err,
# record}. Sets `status` to the exit code.
run_nodara() {
    local folder=$1 name=$2
    shift 2
    rm -f "$folder/$name.record"
    NODARA_TEST_ENGINE_RECORD=$(winpath "$folder/$name.record") \
        timeout 60 wine "$folder/app/bin/Nodara.exe" "$@" >"$folder/$name.out" 2>"$folder/$name.raw-err"
    status=$?
    tr -d '\r' <"$folder/$name.raw-err" >"$folder/$name.err"
    touch "$folder/$name.record"
}

# record_value FILE KEY: the values of KEY in a record, one a line.
record_value() {
    sed -n "s/^$2=//p" "$1"
}
