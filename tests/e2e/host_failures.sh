#!/usr/bin/env bash
# End-to-end, failing start-up: a copy of the real Nodara in a folder whose application module
# is missing, unreadable, or lacks the entry point must end with exit code 1 and one line on
# standard error saying what failed. Runs on Qt's offscreen platform: no X server needed.
#
# Usage: host_failures.sh PATH/TO/Nodara PATH/TO/A/SHARED/LIBRARY/WITHOUT/THE/ENTRY
set -uo pipefail

nodara=$(realpath "$1")
other_library=$(realpath "$2")
source "$(dirname "$0")/lib.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"

# run_case NAME EXPECTED_LINE_REGEX: runs the copy in $work/NAME/bin and checks its ending.
run_case() {
    local name=$1 expected=$2 folder="$work/$1/bin"
    timeout 60 "$folder/Nodara" >"$work/$name.out" 2>"$work/$name.err"
    local status=$?
    [ "$status" = 1 ] || fail "$name: exit code $status, not 1; stderr: $(cat "$work/$name.err")"
    local lines
    lines=$(wc -l <"$work/$name.err")
    [ "$lines" = 1 ] || fail "$name: $lines lines on standard error, not 1: $(cat "$work/$name.err")"
    grep -qE "$expected" "$work/$name.err" ||
        fail "$name: standard error \"$(cat "$work/$name.err")\" does not match \"$expected\""
    log "$name: exit code 1, $(cat "$work/$name.err")"
}

prepare() {
    mkdir -p "$work/$1/bin"
    cp "$nodara" "$work/$1/bin/Nodara"
}

prepare no-data-folder
run_case no-data-folder \
    '^Nodara: cannot load the application module data/app\.so: .*/no-data-folder/bin/data/app\.so does not exist$'

prepare not-a-library
mkdir -p "$work/not-a-library/bin/data"
echo "not a shared library" >"$work/not-a-library/bin/data/app.so"
run_case not-a-library '^Nodara: cannot load the application module data/app\.so: .+'

prepare no-entry-point
mkdir -p "$work/no-entry-point/bin/data"
cp "$other_library" "$work/no-entry-point/bin/data/app.so"
run_case no-entry-point \
    '^Nodara: the application module data/app\.so has no entry point nodara_engine_api$'

log "PASS"
