#!/usr/bin/env bash
# The resources of the built Nodara.exe read back with icoutils and binutils: the version block
# (language 040904e4), the manifest, icon group 101 with its sizes; and the image itself: a
# graphical-subsystem program that needs no DLL beyond the system's.
#
# Usage: resources.sh NODARA_EXE WORK_FOLDER
set -uo pipefail
source "$(dirname "$0")/../../e2e/lib.sh"
exe=$(realpath "$1")
work=$2
rm -rf "$work"
mkdir -p "$work"

# The version block's strings: every key and value is a zero-terminated UTF-16 text, so each
# value is the next non-empty text after its key.
wrestool -x --raw --type=16 "$exe" >"$work/version.bin" || fail "no version resource"
iconv -f UTF-16LE -t UTF-8 <"$work/version.bin" 2>/dev/null | tr '\0' '\n' | grep -av '^$' \
    >"$work/version.txt"
grep -aq '040904e4$' "$work/version.txt" || fail "no string table for language 040904e4"
version_value() {
    awk -v key="$1" 'found { print; exit } $0 ~ key "$" { found = 1 }' "$work/version.txt"
}

# key               value
cases="FileDescription  Nodara
ProductName      Nodara
InternalName     Nodara
OriginalFilename Nodara.exe
FileVersion      1.0.0+1
ProductVersion   1.0.0+1
CompanyName      The Nodara authors
LegalCopyright   Copyright (C) The Nodara authors. All rights reserved."
while read -r key value; do
    actual=$(version_value "$key")
    [ "$actual" = "$value" ] || fail "version entry $key is \"$actual\", not \"$value\""
done <<<"$cases"
log "version block: $(tr '\n' ' ' <"$work/version.txt" | tr -cd '[:print:]' | cut -c1-300)"

# The manifest, as the loader reads it (resource 1 of type 24).
wrestool -x --raw --type=24 --name=1 "$exe" >"$work/manifest.xml" || fail "no manifest"
for expected in '<requestedExecutionLevel level="asInvoker"' '>PerMonitorV2</dpiAwareness>' \
    '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-4fd50a15a9a6}"/>'; do
    grep -qF "$expected" "$work/manifest.xml" || fail "the manifest lacks $expected"
done
log "manifest: asInvoker, PerMonitorV2, Windows 10"

# Icon group 101, the window class's icon: from 16 up to 256 pixels.
wrestool -x --type=14 --name=101 "$exe" >"$work/icon.ico" || fail "no icon group 101"
icotool -l "$work/icon.ico" >"$work/icons.txt" || fail "icon group 101 is not an icon"
for size in 16 32 48 256; do
    grep -q -- "--width=$size --height=$size" "$work/icons.txt" ||
        fail "icon group 101 has no $size x $size image: $(cat "$work/icons.txt")"
done
log "icon group 101: $(grep -o -- '--width=[0-9]*' "$work/icons.txt" | cut -d= -f2 | tr '\n' ' ')"

# A graphical program, needing no runtime DLL of the compiler beside it.
x86_64-w64-mingw32-objdump -p "$exe" >"$work/headers.txt" || fail "objdump cannot read $exe"
grep -qE '^Subsystem[[:space:]]+00000002' "$work/headers.txt" || fail "not a graphical-subsystem program"
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' "$work/headers.txt" | tr 'A-Z' 'a-z' | sort)
system_dlls="advapi32.dll comctl32.dll dwmapi.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll shell32.dll user32.dll"
for dll in $imports; do
    [[ " $system_dlls " == *" $dll "* ]] || fail "Nodara.exe needs $dll beside it"
done
log "imports: $(echo $imports)"
log "PASS"
