#!/usr/bin/env bash
# Start-up time and idle memory of Ferrotag beside cutecom, the serial terminal users would pick
# instead, in one run on one virtual X server:
#   bench/footprint.sh [FERROTAG_BINARY] [RUNS]
# Each program is started RUNS times (default 7, alternating, after one unmeasured start each
# to warm the caches) with a fresh home, so neither finds settings or a port from an earlier
# session. A watcher on the X server (bench/WindowShownWatch.cpp) takes the time the program's
# top-level window is mapped and the time its first pixels are drawn ("painted"); both count
# from the moment the program is started. The idle memory is VmRSS 2 s after the paint. Prints
# the medians and the goal: our window painted in at most half of cutecom's time, at most half
# its RSS.
# cutecom, Xvfb and the xcb headers for the watcher are installed when missing (benchmark-only
# dependencies).
set -euo pipefail
cd "$(dirname "$0")/.."

ours=${1:-build/src/app/Ferrotag}
runs=${2:-7}
[[ -x $ours ]] || { echo "no program at $ours (build it first)" >&2; exit 1; }

need=()
command -v cutecom >/dev/null || need+=(cutecom)
command -v Xvfb >/dev/null || need+=(xvfb)
[[ -f /usr/include/xcb/xcb.h ]] || need+=(libxcb1-dev)
if ((${#need[@]} > 0)); then
    sudo_cmd=()
    [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    [[ -n ${WATCH_PID:-} ]] && kill "$WATCH_PID" 2>/dev/null
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

c++ -std=c++20 -O2 -o "$work/watch" bench/WindowShownWatch.cpp -lxcb

# A display of its own with a black root (the watcher takes the first non-black pixel as the
# paint); Xvfb names the number it took.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -br -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 10 -u "$display_fd" display_number
export DISPLAY=":$display_number"
export QT_QPA_PLATFORM=xcb

coproc WATCH { "$work/watch"; }
read -r -t 10 -u "${WATCH[0]}" ready
[[ $ready == ready ]] || { echo "the window watcher did not start" >&2; exit 1; }

now_ns() { local t=$EPOCHREALTIME; echo "${t/./}000"; }

# Starts a program with a fresh home and waits for its window; prints
# "mapped_ms painted_ms rss_kib" ("none" for what could not be measured).
measure() {
    local home="$work/home-$RANDOM$RANDOM"
    mkdir -p "$home/.config" "$home/run"
    chmod 700 "$home/run"
    local start mapped="" painted=""
    start=$(now_ns)
    HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/run "$@" >/dev/null 2>"$home/stderr" &
    app_pid=$!
    local map_ns paint_ns
    if read -r -t 20 -u "${WATCH[0]}" map_ns paint_ns; then
        mapped=$(awk -v a="$map_ns" -v s="$start" 'BEGIN { printf "%.1f", (a - s) / 1e6 }')
        [[ $paint_ns != 0 ]] &&
            painted=$(awk -v a="$paint_ns" -v s="$start" 'BEGIN { printf "%.1f", (a - s) / 1e6 }')
    fi
    sleep 2
    if ! kill -0 "$app_pid" 2>/dev/null; then
        echo "$* ended before it was measured:" >&2
        tail -n 5 "$home/stderr" >&2
    fi
    local rss
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$app_pid/status" 2>/dev/null || echo "")
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
    echo "${mapped:-none} ${painted:-none} ${rss:-none}"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

measure "$ours" >/dev/null
measure cutecom >/dev/null

declare -a ours_map ours_paint ours_rss theirs_map theirs_paint theirs_rss
for run in $(seq "$runs"); do
    read -r m p r < <(measure "$ours")
    ours_map+=("$m"); ours_paint+=("$p"); ours_rss+=("$r")
    read -r m p r < <(measure cutecom)
    theirs_map+=("$m"); theirs_paint+=("$p"); theirs_rss+=("$r")
    echo "run $run: Ferrotag mapped ${ours_map[-1]} painted ${ours_paint[-1]} ms ${ours_rss[-1]} KiB;" \
        "cutecom mapped ${theirs_map[-1]} painted ${theirs_paint[-1]} ms ${theirs_rss[-1]} KiB"
done

for v in "${ours_paint[@]}" "${theirs_paint[@]}" "${ours_rss[@]}" "${theirs_rss[@]}"; do
    [[ $v == none ]] && { echo "a window never showed or its memory was unreadable" >&2; exit 1; }
done

om=$(printf '%s\n' "${ours_map[@]}" | median)
tm=$(printf '%s\n' "${theirs_map[@]}" | median)
op=$(printf '%s\n' "${ours_paint[@]}" | median)
tp=$(printf '%s\n' "${theirs_paint[@]}" | median)
orss=$(printf '%s\n' "${ours_rss[@]}" | median)
trss=$(printf '%s\n' "${theirs_rss[@]}" | median)

echo
echo "Medians of $runs starts each under Xvfb ($(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg))"
awk -v om="$om" -v tm="$tm" -v op="$op" -v tp="$tp" -v orss="$orss" -v trss="$trss" 'BEGIN {
    printf "%-10s %12s %12s %14s\n", "", "mapped ms", "painted ms", "idle RSS MiB"
    printf "%-10s %12.1f %12.1f %14.1f\n", "Ferrotag", om, op, orss / 1024
    printf "%-10s %12.1f %12.1f %14.1f\n", "cutecom", tm, tp, trss / 1024
    printf "%-10s %12.2f %12.2f %14.2f   (goal: painted and RSS at most 0.50)\n", "ratio", om / tm, op / tp, orss / trss
}'
