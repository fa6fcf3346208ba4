#!/usr/bin/env bash
# Failing start-ups of Nodara.exe under wine: without the engine DLL, with a file that is no DLL,
# with a DLL lacking the entry point, and with the engine failing at each step, the process ends
# with exit code 1 and exactly one line on standard error saying what failed; the view
# controller made before a failure is still released.
#
# Usage: exit_codes.sh NODARA_EXE STAND_INS_DIR RUN_FOLDER
set -uo pipefail
source "$(dirname "$0")/wine_lib.sh"
nodara_exe=$1 stand_ins=$2
wine_environment "$(realpath "$3")"
work="$wine_run/exit_codes"
rm -rf "$work"
mkdir -p "$work"
start_wine_session "$work"

# check_failure NAME REGEX: the run NAME in $work/NAME ended with 1 and one matching line.
check_failure() {
    local folder="$work/$1"
    [ "$status" = 1 ] || fail "$1: exit code $status, not 1; standard error: $(cat "$folder/run.err")"
    local lines
    lines=$(wc -l <"$folder/run.err")
    [ "$lines" = 1 ] || fail "$1: $lines lines on standard error, not 1: $(cat "$folder/run.err")"
    grep -qxE "$2" "$folder/run.err" ||
        fail "$1: standard error \"$(cat "$folder/run.err")\" does not match \"$2\""
    log "$1: exit code 1, $(cat "$folder/run.err")"
}

make_tree "$work/no-engine-dll"
rm "$work/no-engine-dll/app/bin/data/app.dll"
run_nodara "$work/no-engine-dll" run
check_failure no-engine-dll \
    'Nodara: cannot load the application module data\\app\.dll: Z:.*\\no-engine-dll\\app\\bin\\data\\app\.dll does not exist'

make_tree "$work/not-a-dll"
echo "not a library" >"$work/not-a-dll/app/bin/data/app.dll"
run_nodara "$work/not-a-dll" run
check_failure not-a-dll 'Nodara: cannot load the application module data\\app\.dll: [^%]+'

make_tree "$work/no-entry-point"
cp "$stand_ins/nodara_launcher.dll" "$work/no-entry-point/app/bin/data/app.dll"
run_nodara "$work/no-entry-point" run
check_failure no-entry-point \
    'Nodara: the application module data\\app\.dll has no entry point nodara_engine_api'

# step      what standard error says
cases="engine     Nodara: cannot start the engine with the application module data\\\\app\\.dll
controller Nodara: cannot create the engine's view controller \\([0-9]+ x [0-9]+ pixels\\)
view       Nodara: the engine's view controller has no view"

while read -r step expected; do
    make_tree "$work/$step-fails"
    NODARA_TEST_ENGINE_FAIL=$step run_nodara "$work/$step-fails" run
    check_failure "$step-fails" "$expected"
    # Where a controller was made, it is released on the way out.
    if [ "$step" = view ]; then
        grep -q '^destroyed=yes$' "$work/$step-fails/run.record" ||
            fail "$step-fails: the view controller was not released"
    fi
done <<<"$cases"

log "PASS"
