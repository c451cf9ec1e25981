#!/usr/bin/env bash
# Start-up time and idle memory of Ferrotag beside cutecom, the serial terminal users would pick
# instead, in one run on one virtual X server:
#   bench/footprint.sh [FERROTAG_BINARY] [RUNS]
# Each program is started RUNS times (default 5, alternating, after one unmeasured start each
# to warm the caches) with a fresh home, so neither finds settings or a port from an earlier
# session. "Shown" is the time from the start until the program's top-level window is mapped
# (xdotool, polled every few milliseconds); the idle memory is VmRSS after 2 s more. Prints
# the medians and the goal: our window in at most half of cutecom's time, at most half its RSS.
# cutecom, xdotool and xwininfo are installed when missing (benchmark-only dependencies).
set -euo pipefail
cd "$(dirname "$0")/.."

ours=${1:-build/src/app/Ferrotag}
runs=${2:-5}
[[ -x $ours ]] || { echo "no program at $ours (build it first)" >&2; exit 1; }

need=()
command -v cutecom >/dev/null || need+=(cutecom)
command -v xdotool >/dev/null || need+=(xdotool)
command -v xwininfo >/dev/null || need+=(x11-utils)
command -v Xvfb >/dev/null || need+=(xvfb)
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
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A display of its own; Xvfb names the number it took.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 10 -u "$display_fd" display_number
export DISPLAY=":$display_number"
export QT_QPA_PLATFORM=xcb

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Starts a program with a fresh home and waits for its window; prints "shown_ms rss_kib".
measure() {
    local title=$1
    shift
    local home="$work/home-$RANDOM$RANDOM"
    mkdir -p "$home/.config" "$home/run"
    chmod 700 "$home/run"
    local start
    start=$(now_ms)
    HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/run "$@" >/dev/null 2>"$home/stderr" &
    app_pid=$!
    local shown=""
    for _ in $(seq 6000); do
        if xdotool search --onlyvisible --pid "$app_pid" --name "$title" >/dev/null 2>&1; then
            shown=$(($(now_ms) - start))
            break
        fi
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.003
    done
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
    echo "${shown:-none} ${rss:-none}"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

measure '^Tallowin$' "$ours" >/dev/null
measure '^CuteCom' cutecom >/dev/null

declare -a ours_shown ours_rss theirs_shown theirs_rss
for run in $(seq "$runs"); do
    read -r s r < <(measure '^Tallowin$' "$ours")
    ours_shown+=("$s"); ours_rss+=("$r")
    read -r s r < <(measure '^CuteCom' cutecom)
    theirs_shown+=("$s"); theirs_rss+=("$r")
    echo "run $run: Ferrotag ${ours_shown[-1]} ms ${ours_rss[-1]} KiB; cutecom ${theirs_shown[-1]} ms ${theirs_rss[-1]} KiB"
done

for v in "${ours_shown[@]}" "${theirs_shown[@]}" "${ours_rss[@]}" "${theirs_rss[@]}"; do
    [[ $v == none ]] && { echo "a window never showed or its memory was unreadable" >&2; exit 1; }
done

os=$(printf '%s\n' "${ours_shown[@]}" | median)
ts=$(printf '%s\n' "${theirs_shown[@]}" | median)
orss=$(printf '%s\n' "${ours_rss[@]}" | median)
trss=$(printf '%s\n' "${theirs_rss[@]}" | median)

echo
echo "Medians of $runs starts each under Xvfb ($(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg))"
awk -v os="$os" -v ts="$ts" -v orss="$orss" -v trss="$trss" 'BEGIN {
    printf "%-10s %16s %16s\n", "", "window shown ms", "idle RSS MiB"
    printf "%-10s %16d %16.1f\n", "Ferrotag", os, orss / 1024
    printf "%-10s %16d %16.1f\n", "cutecom", ts, trss / 1024
    printf "%-10s %16.2f %16.2f   (goal: at most 0.50 each)\n", "ratio", os / ts, orss / trss
}'
