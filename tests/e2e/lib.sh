# Helpers shared by the end-to-end scripts: logging with elapsed time, polling, pixels.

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
