#!/usr/bin/env bash
# The command line under wine reaches the engine as the same UTF-8, without the program name:
# accented letters, CJK, an emoji (a surrogate pair in UTF-16), spaces, an empty argument and a
# Windows path; along with the project's paths beside the executable.
#
# Usage: arguments.sh NODARA_EXE STAND_INS_DIR RUN_FOLDER
set -uo pipefail
source "$(dirname "$0")/wine_lib.sh"
nodara_exe=$1 stand_ins=$2
wine_environment "$(realpath "$3")"
work="$wine_run/arguments"
rm -rf "$work"
mkdir -p "$work"
start_wine_session "$work"

make_tree "$work/tree"
export NODARA_TEST_ENGINE_CLOSE=1
arguments=("é" "日本" "😀" "Café ✓.nodx" "" "two words" 'C:\Maps\plan 1.nodx' "--open")
run_nodara "$work/tree" run "${arguments[@]}"
[ "$status" = 0 ] || fail "exit code $status; $(cat "$work/tree/run.err")"

bin=$(winpath "$work/tree/app/bin")
expected="assets=$bin\\data\\assets
icu=(none)
module=$bin\\data\\app.dll"
for argument in "${arguments[@]}"; do
    expected+=$'\n'"argument=$argument"
done
actual=$(grep -E '^(assets|icu|module|argument)=' "$work/tree/run.record")
if [ "$actual" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$actual")
    fail "the engine got other paths or arguments"
fi
# Byte for byte: the emoji is the four-byte UTF-8 sequence, not two encoded surrogates.
grep -q $'^argument=\xf0\x9f\x98\x80$' "$work/tree/run.record" ||
    fail "the emoji did not arrive as F0 9F 98 80"
log "arguments arrived as UTF-8: ${arguments[*]}"
log "PASS"
