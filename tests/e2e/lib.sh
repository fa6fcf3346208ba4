# Helpers shared by the end-to-end scripts: logging with elapsed time, polling, pixels, a
# desktop of its own (virtual display, window manager, fresh home) and finding things on a
# screenshot by their colour.

e2e_start_ms=""

now_ms() {
    local micros=${EPOCHREALTIME/[.,]/}
    echo $((micros / 1000))
}

log() {
    [ -n "$e2e_start_ms" ] || e2e_start_ms=$(now_ms)
    printf '[%6d ms] %s\n' $(($(now_ms) - e2e_start_ms)) "$*"
}

fail() {
    log "FAIL: $*"
    exit 1
}

# wait_until SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds; false on timeout.
wait_until() {
    local deadline=$(($(now_ms) + $1 * 1000))
    shift
    until "$@"; do
        [ "$(now_ms)" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# pixel FILE X Y: the pixel's colour as RRGGBB in upper case.
pixel() {
    convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6
}

# Stops a process this script started: politely, then for good.
stop_process() {
    local pid=$1
    kill -0 "$pid" 2>/dev/null || return 0
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 40); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

# --- A desktop of its own: virtual display, window manager, fresh home --------------------

x_ready() { xprop -root >/dev/null 2>&1; }

# start_xvfb WORK LOG: a 1920 x 1080 virtual X server. It picks a free display itself and
# writes the number to descriptor 3; without -noreset it would reset whenever its last client
# leaves, refusing connections for a moment. Exports DISPLAY, sets xvfb_pid.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$1/display" 2>"$2" &
    xvfb_pid=$!
    wait_until 15 grep -q '^[0-9]' "$1/display" || fail "Xvfb did not start (see $2)"
    DISPLAY=":$(head -n1 "$1/display")"
    export DISPLAY
    wait_until 15 x_ready || fail "Xvfb on $DISPLAY accepts no clients (see $2)"
    log "Xvfb on $DISPLAY"
}

# start_openbox LOG: a window manager, which decorates windows, places and focuses them and
# enforces minimum sizes. Sets wm_pid.
# Its default Alt+drag moves and resizes windows; the editor's Alt+drag draws a connection, so
# the run's configuration leaves the Alt mouse bindings out.
start_openbox() {
    wm_log=$1
    local config="$work/openbox-rc.xml"
    perl -0pe 's{<mousebind button="A-[^"]*".*?</mousebind>\s*}{}gs' /etc/xdg/openbox/rc.xml >"$config" ||
        fail "cannot write $config"
    openbox --sm-disable --config-file "$config" >"$wm_log" 2>&1 &
    wm_pid=$!
    wait_until 15 wm_ready || fail "openbox did not start: $(cat "$wm_log")"
    log "openbox is running"
}
wm_ready() {
    kill -0 "$wm_pid" 2>/dev/null || fail "openbox ended: $(cat "$wm_log")"
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# use_fresh_home WORK: an empty home under WORK, so nothing of the user's leaks in.
use_fresh_home() {
    local home="$1/home"
    mkdir -p "$home" "$1/runtime"
    chmod 700 "$1/runtime"
    export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
    export XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state"
    export XDG_RUNTIME_DIR="$1/runtime"
    unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS WAYLAND_DISPLAY
}

# start_desktop: the run's virtual display, an empty home and a window manager.
start_desktop() {
    start_xvfb "$work" "$artifacts/xvfb.log"
    use_fresh_home "$work"
    start_openbox "$artifacts/openbox.log"
}

# --- The start of a run on a desktop of its own -----------------------------------------------

# begin_run ARTIFACTS EXECUTABLE... -- TOOL...: ends the run as skipped (77) without Xvfb; fails
# when an executable or a tool is missing; empties the artifact folder and sets artifacts, a
# fresh work folder and the clean-up trap.
begin_run() {
    if ! command -v Xvfb >/dev/null 2>&1; then
        echo "SKIP: Xvfb is not installed (scripts/setup installs it)"
        exit 77
    fi
    artifacts=$(realpath -m "$1")
    shift
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        [ -x "$1" ] || fail "no executable at $1"
        shift
    done
    [ $# -gt 0 ] && shift
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (scripts/setup installs it)"
    done
    rm -rf "$artifacts"
    mkdir -p "$artifacts"
    work=$(mktemp -d)
    trap cleanup EXIT
}

# --- The processes of a run, and the application's window ---------------------------------

# Stops what a run started (whichever pids are set) and removes its work folder; for a trap.
xvfb_pid="" wm_pid="" app_pid="" work=""
cleanup() {
    [ -z "$app_pid" ] || stop_process "$app_pid"
    [ -z "$wm_pid" ] || stop_process "$wm_pid"
    [ -z "$xvfb_pid" ] || stop_process "$xvfb_pid"
    [ -z "$work" ] || rm -rf "$work"
}

# find_main_window: sets window_id to the visible "Nodara" window that is not the native splash
# (which has the same title and is 400 wide); fails the run when the app ended first.
window_id=""
find_main_window() {
    local id
    for id in $(xdotool search --onlyvisible --name '^Nodara$' 2>/dev/null); do
        if ! xwininfo -id "$id" 2>/dev/null | grep -q 'Width: 400$'; then
            window_id=$id
            return 0
        fi
    done
    kill -0 "$app_pid" 2>/dev/null || fail "Nodara ended before showing its window (see nodara.err)"
    return 1
}

# --- Finding things on a screenshot by their colour ---------------------------------------

# colour_spans FILE X Y W H RRGGBB columns|rows [GAP] [FUZZ]: one line "FIRST LAST" for each
# run of columns (or rows) of the rectangle that hold a pixel within FUZZ percent (default 4)
# of the colour; runs with fewer than GAP columns (rows) between them count as one (default
# 1: only touching runs). In FILE's coordinates. False when the colour is not there.
colour_spans() {
    local file=$1 x=$2 y=$3 w=$4 h=$5 colour=$6 axis=$7 gap=${8:-1} fuzz=${9:-4}
    local size offset
    if [ "$axis" = columns ]; then size="${w}x1!" offset=$x; else size="1x${h}!" offset=$y; fi
    # A mask, white where the colour is; squeezed to one line, a non-black entry marks a
    # column (row) with at least one such pixel. 16-bit values keep a lone pixel above zero.
    convert "$file" -crop "${w}x$h+$x+$y" +repage -alpha off -fuzz "$fuzz%" \
        -fill black +opaque "#$colour" -fuzz 0 -fill white +opaque black \
        -scale "$size" -depth 16 txt:- |
        awk -F'[,:( ]+' -v axis="$axis" -v gap="$gap" -v offset="$offset" '
            NR > 1 && $3 + 0 > 0 {
                i = (axis == "columns" ? $1 : $2) + offset
                if (found && i - last <= gap) { last = i; next }
                if (found) print first, last
                first = i; last = i; found = 1
            }
            END { if (found) print first, last; exit !found }'
}

# colour_box FILE X Y W H RRGGBB [FUZZ]: "LEFT TOP WIDTH HEIGHT" of all pixels of the colour in
# the rectangle, in FILE's coordinates; false when there is none.
colour_box() {
    local box w h left top
    # The mask's bounding box; the black border keeps a white corner from being taken for the
    # background.
    box=$(convert "$1" -crop "${4}x$5+$2+$3" +repage -alpha off -fuzz "${7:-4}%" \
        -fill black +opaque "#$6" -fuzz 0 -fill white +opaque black \
        -bordercolor black -border 1 -format '%@' info: 2>/dev/null) || return 1
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]}
    left=$((BASH_REMATCH[3] - 1 + $2)) top=$((BASH_REMATCH[4] - 1 + $3))
    [ "$w" -gt 0 ] && [ "$h" -gt 0 ] || return 1
    echo "$left $top $w $h"
}

# pixels FILE X Y [X Y]...: the colours of the points as RRGGBB, on one line; one call for all.
pixels() {
    local file=$1 format=""
    shift
    while [ $# -ge 2 ]; do
        format+="%[hex:p{$1,$2}] "
        shift 2
    done
    local colours
    colours=$(convert "$file" -depth 8 -format "$format" info:) || return 1
    sed 's/\([0-9A-F]\{6\}\)[0-9A-F]*/\1/g; s/ *$//' <<<"$colours"
}

# --- Looking at the application's window --------------------------------------------------
# These use the globals of a run: work, artifacts, and the window's client area (cx, cy, width,
# height) that wait_for_main_window sets.

# The application's colours that the scripts look for.
readonly PANEL=1C1F26          # the onboarding's background; cards, table, top bar buttons
readonly DASHBOARD_BACKGROUND=0F1013
readonly BLUE_TEXT=1F8FFF      # text buttons: "Skip", "Cancel", "Create", "Exit without Saving"
readonly DEEP_PURPLE=673AB7    # "Create New Project", "Save and Exit"
readonly TOP_BAR=070709        # black at 54 % over the editor's background

# wait_for_main_window: waits for the main window and sets window_id, cx, cy, width, height.
wait_for_main_window() {
    wait_until 60 find_main_window || fail "no visible window named \"Nodara\""
    local info
    info=$(xwininfo -id "$window_id")
    cx=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
    cy=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
    width=$(awk '/^  Width:/ { print $2 }' <<<"$info")
    height=$(awk '/^  Height:/ { print $2 }' <<<"$info")
    log "main window $window_id: client ${width}x$height at ($cx, $cy)"
}

# start_nodara [ARGUMENT...]: starts the application given as $nodara with the arguments, its
# output added to the run's logs, and waits for its main window.
start_nodara() {
    "$nodara" "$@" >>"$artifacts/nodara.out" 2>>"$artifacts/nodara.err" &
    app_pid=$!
    log "started $nodara $* (pid $app_pid)"
    wait_for_main_window
}

# The pointer: parked beside the window, moved to a client point, or clicking there (button 1,
# or the one given).
away() { xdotool mousemove --sync $((cx + width + 50)) $((cy + height + 50)); }
pointer_to() { xdotool mousemove --sync $((cx + $1)) $((cy + $2)); }
press_at() { pointer_to "$1" "$2"; xdotool click "${3:-1}"; }

# screenshot: the whole screen into $shot, uncompressed: written and read again many times a
# second.
shot=""
screenshot() {
    shot="$work/shot.ppm"
    import -window root -depth 8 "$shot" 2>/dev/null
}

# keep NAME: the latest screenshot becomes the step's picture NAME.png.
keep() {
    convert "$shot" "$artifacts/$1.png"
}

# at X Y [X Y]...: the colours of the latest screenshot at points of the window's client area.
at() {
    local points=()
    while [ $# -ge 2 ]; do
        points+=($((cx + $1)) $((cy + $2)))
        shift 2
    done
    pixels "$shot" "${points[@]}"
}

# box_in X Y W H COLOUR: colour_box over a rectangle given in the client area's coordinates;
# the box it prints is in screen coordinates, as everything found below.
box_in() {
    colour_box "$shot" $((cx + $1)) $((cy + $2)) "$3" "$4" "$5"
}

# ocr_image X Y W H: a rectangle of the latest screenshot (client coordinates) made fit for
# tesseract in $work/ocr.png: the application's light text on dark ground turned into black on
# white (anything brighter than 40 % counts as text; OCR_THRESHOLD=80 takes darker, coloured
# text too), enlarged three times first so that the letters keep their shapes.
ocr_image() {
    convert "$shot" -crop "${3}x$4+$((cx + $1))+$((cy + $2))" +repage -colorspace Gray -negate \
        -resize 300% -threshold "${OCR_THRESHOLD:-60}%" "$work/ocr.png"
}

# ocr_in X Y W H: the text of a rectangle of the latest screenshot, read as one block.
ocr_in() {
    ocr_image "$@" && tesseract "$work/ocr.png" - --psm 6 2>/dev/null
}

# read_in X Y W H: ocr_in on a fresh screenshot, as one line.
read_in() { screenshot && ocr_in "$@" | tr '\n' ' '; }
# reads X Y W H TEXT: the rectangle shows TEXT (for wait_until).
reads() { [[ "$(read_in "$1" "$2" "$3" "$4")" == *"$5"* ]]; }

# text_at X Y W H WORD: where the word WORD is written in a rectangle of the latest screenshot:
# the centre of the first word read that holds it (an icon before a word may be read as part of
# it), as "X Y" in client coordinates; false when it is not there.
text_at() {
    ocr_image "$1" "$2" "$3" "$4" || return 1
    tesseract "$work/ocr.png" - --psm 11 tsv 2>/dev/null |
        awk -F'\t' -v word="$5" -v x0="$1" -v y0="$2" '
            index($12, word) { print int(x0 + ($7 + $9 / 2) / 3), int(y0 + ($8 + $10 / 2) / 3); found = 1; exit }
            END { exit !found }'
}

# settled FINDER: takes a screenshot and runs FINDER, which prints what it found and fails when
# the screen is not there yet. Succeeds once FINDER has printed the same on two screenshots in
# a row, so that nothing is taken from a frame of a transition. The findings go to `found`.
found="" previous=""
settled() {
    screenshot || return 1
    found=$("$1") || { previous=""; return 1; }
    [ "$found" = "$previous" ] && return 0
    previous=$found
    return 1
}
wait_settled() {
    found="" previous=""
    wait_until "$1" settled "$2"
}

# click_at X Y WHAT: clicks a screen point, then parks the pointer beside the window so that no
# hover look changes the colours looked for next.
click_at() {
    xdotool mousemove --sync "$1" "$2" click 1
    xdotool mousemove --sync $((cx + width + 50)) $((cy + height + 50))
    log "clicked $3 at ($1, $2)"
}

# click X Y COLOUR WHAT: click_at, once a fresh screenshot shows COLOUR at the point. For filled
# buttons; a text button's label is found on a screenshot that settled instead.
shows_at() {
    screenshot && [ "$(pixels "$shot" "$1" "$2")" = "$3" ]
}
click() {
    wait_until 5 shows_at "$1" "$2" "$3" ||
        fail "$4 is not at ($1, $2): the pixel is $(pixels "$shot" "$1" "$2"), not $3"
    click_at "$1" "$2" "$4"
}

# skip_onboarding PICTURE: waits for the onboarding and presses "Skip", the blue text in the top
# right corner; the screenshot is kept as PICTURE.
onboarding_skip() {
    [ "$(at 20 $((height / 2)) $((width - 20)) $((height / 2)))" = \
        "$PANEL $PANEL" ] || return 1
    box_in $((width / 2)) 0 $((width / 2)) 80 "$BLUE_TEXT"
}
skip_onboarding() {
    wait_settled 60 onboarding_skip || { keep "$1"; fail "no onboarding with \"Skip\" (see $1.png)"; }
    keep "$1"
    local x y w h
    read -r x y w h <<<"$found"
    log "onboarding shown, \"Skip\" at ${w}x$h+$x+$y"
    click_at $((x + w / 2)) $((y + h / 2)) '"Skip"'
}

# wait_for_file_dialog TITLE PICTURE: waits until Qt's file dialog titled TITLE is the active
# window and sets dialog_id; on failure keeps the screen as PICTURE.
dialog_id=""
find_file_dialog() {
    dialog_id=$(xdotool search --onlyvisible --name "^$1" 2>/dev/null | head -n1)
    [ -n "$dialog_id" ] && [ "$(xdotool getactivewindow 2>/dev/null)" = "$dialog_id" ]
}
wait_for_file_dialog() {
    wait_until 15 find_file_dialog "$1" || {
        screenshot; keep "$2"
        fail "no active file dialog \"$1\" (see $2.png)"
    }
}

# close_main_window: Alt+F4 on the main window; the process must end with exit code 0.
close_main_window() {
    xdotool windowactivate --sync "$window_id" key --clearmodifiers alt+F4
    exited() { ! kill -0 "$app_pid" 2>/dev/null; }
    wait_until 20 exited || fail "Nodara still runs after its window was closed"
    local status
    wait "$app_pid"
    status=$?
    app_pid=""
    [ "$status" = 0 ] || fail "Nodara ended with exit code $status (see nodara.err)"
    log "window closed, exit code 0"
}

# exit_dialog: the editor's exit question on the latest screenshot: three buttons in one row,
# blue text, the purple "Save and Exit", blue text. Prints the columns of "Exit without Saving"
# and of "Cancel" and the purple button's top and height: "LEFT_FIRST LEFT_LAST RIGHT_FIRST
# RIGHT_LAST Y H", in screen coordinates.
exit_dialog() {
    local purple px py pw ph words left_first left_last right_first right_last
    purple=$(box_in 0 0 "$width" "$height" "$DEEP_PURPLE") || return 1
    read -r px py pw ph <<<"$purple"
    words=$(colour_spans "$shot" "$cx" "$py" "$width" "$ph" "$BLUE_TEXT" columns 12) || return 1
    [ "$(wc -l <<<"$words")" = 2 ] || return 1
    read -r left_first left_last <<<"$(head -n1 <<<"$words")"
    read -r right_first right_last <<<"$(tail -n1 <<<"$words")"
    [ "$left_last" -lt "$px" ] && [ "$right_first" -gt $((px + pw)) ] || return 1
    echo "$left_first $left_last $right_first $right_last $py $ph"
}

# no_host_errors: fails when the host reported an error line on standard error.
no_host_errors() {
    if grep -q '^Nodara:' "$artifacts/nodara.err"; then
        fail "Nodara reported: $(grep '^Nodara:' "$artifacts/nodara.err")"
    fi
}

# --- Creating a project -------------------------------------------------------------------

# name_dialog: the project name dialog, found on a settled screenshot; prints the focused field's
# underline rows, the action row's rows and the columns of "Cancel" and "Create".
# Blue there: the focused field's underline, then the row of "Cancel" and "Create".
name_dialog() {
    local rows underline_top underline_bottom actions_top actions_bottom words
    rows=$(colour_spans "$shot" "$cx" "$cy" "$width" "$height" "$BLUE_TEXT" rows 4) || return 1
    [ "$(wc -l <<<"$rows")" = 2 ] || return 1
    read -r underline_top underline_bottom <<<"$(head -n1 <<<"$rows")"
    read -r actions_top actions_bottom <<<"$(tail -n1 <<<"$rows")"
    words=$(colour_spans "$shot" "$cx" "$actions_top" "$width" $((actions_bottom - actions_top + 1)) \
        "$BLUE_TEXT" columns 12) || return 1
    [ "$(wc -l <<<"$words")" = 2 ] || return 1
    echo "$underline_top $underline_bottom $actions_top $actions_bottom ${words//$'\n'/ }"
}

# create_project NAME PATH PICTURE [enter]: from the dashboard, "Create New Project" with NAME
# (confirmed with "Create", or with Enter in the field when the fourth word is "enter"), saved
# through Qt's file dialog at PATH; the screens on the way are kept as PICTURE-*.png.
create_project() {
    local name=$1 path=$2 picture=$3 confirm=${4:-click} x y w h
    purple_button() {
        [ "$(at 8 $((height / 2)))" = "$DASHBOARD_BACKGROUND" ] || return 1
        box_in 0 0 "$width" "$height" "$DEEP_PURPLE"
    }
    wait_settled 30 purple_button || { keep "$picture-dashboard"; fail "no \"Create New Project\" (see $picture-dashboard.png)"; }
    keep "$picture-dashboard"
    read -r x y w h <<<"$found"
    click_at $((x + w / 2)) $((y + 6)) '"Create New Project"'
    wait_settled 10 name_dialog || { keep "$picture-name"; fail "no name dialog (see $picture-name.png)"; }
    local actions_top actions_bottom create_left create_right
    read -r _ _ actions_top actions_bottom _ _ create_left create_right <<<"$found"
    xdotool type --delay 40 "$name"
    sleep 0.3
    screenshot
    keep "$picture-name"
    if [ "$confirm" = enter ]; then
        xdotool key Return
        log "pressed Enter in the name field"
    else
        click_at $(((create_left + create_right) / 2)) $(((actions_top + actions_bottom) / 2)) '"Create"'
    fi
    wait_for_file_dialog "Save New Project" "$picture-file-dialog"
    xdotool type --delay 15 "$path"
    xdotool key Return
    local dialog=$dialog_id
    file_dialog_closed() { ! xwininfo -id "$dialog" 2>/dev/null | grep -q IsViewable; }
    wait_until 10 file_dialog_closed || fail "the file dialog stays open after Return"
    wait_until 10 test -f "$path" || fail "no project file at $path"
    log "created \"$name\" at $path"
}

# --- The tutorial ------------------------------------------------------------------------

# open_tutorial PICTURE: from the empty dashboard, "Learn Nodara with an Interactive Tutorial",
# the outlined button right above the purple "Create New Project"; waits for the editor.
open_tutorial() {
    purple_button() {
        [ "$(at 8 $((height / 2)))" = "$DASHBOARD_BACKGROUND" ] || return 1
        box_in 0 $((height / 3)) "$width" $((height * 2 / 3)) "$DEEP_PURPLE"
    }
    wait_settled 30 purple_button || { keep "$1-dashboard"; fail "no empty dashboard (see $1-dashboard.png)"; }
    keep "$1-dashboard"
    local x y w h
    read -r x y w h <<<"$found"
    # The buttons are 12 apart; the tutorial's is as high as the purple one.
    click_at $((x + w / 2)) $((y - 12 - h / 2)) '"Learn Nodara with an Interactive Tutorial"'
    editor_shown() { screenshot && [ "$(at 4 4)" = "$TOP_BAR" ]; }
    wait_until 30 editor_shown || { keep "$1-editor"; fail "no editor after the tutorial button (see $1-editor.png)"; }
    sleep 1.5
    screenshot
    keep "$1-editor"
    log "the tutorial is open"
}
