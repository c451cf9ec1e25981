#!/usr/bin/env bash
# Cross-builds the core for Windows with MinGW-w64 and runs its tests under wine. The port tests
# talk to a reader simulator built for this machine: its pseudo-terminal is mapped into wine as
# a COM port, which wine then also lists under HARDWARE\DEVICEMAP\SERIALCOMM.
#   scripts/windows-tests.sh [BUILD_DIR]    (default build-win; the wine prefix lives inside it)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-win}
com_port=COM12  # above COM9, so the "\\.\" device path is needed

scripts/setup.sh --windows

echo "== Windows cross-build =="
cmake -S . -B "$build" --toolchain cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DFERROTAG_BUILD_UI=OFF -DFERROTAG_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"

echo "== Reader simulator for this machine =="
native="$build/native"
cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFERROTAG_BUILD_UI=OFF \
    -DFERROTAG_BUILD_BENCH=OFF >/dev/null
cmake --build "$native" --target ferrotag-readersim -j"$(nproc)"

build_abs=$(cd "$build" && pwd)
export WINEPREFIX="$build_abs/wineprefix"
export WINEARCH=win64 WINEDEBUG=fixme-all WINEDLLOVERRIDES="mscoree,mshtml="
# A western system: Windows-1252 as the ANSI code page.
export LANG=C.UTF-8
unset LC_ALL
winelog="$build_abs/wine.log"
: >"$winelog"

portline=$(mktemp)
sim_pid=""
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    if [[ -n $sim_pid ]]; then
        kill "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
    fi
    rm -f "$portline"
}
trap cleanup EXIT

"$native/tools/readersim/ferrotag-readersim" --no-publish >"$portline" 2>"$build_abs/readersim.log" &
sim_pid=$!
for _ in $(seq 100); do
    [[ -s $portline ]] && break
    sleep 0.05
done
pty=$(awk '{print $1; exit}' "$portline")
[[ -c $pty ]] || { echo "the reader simulator gave no pty" >&2; exit 1; }

echo "== Wine prefix, $com_port on $pty =="
# Every wine command runs with its output away from this script's pipes: wine's background
# processes inherit them and would keep a caller (ctest, CI) waiting.
if [[ ! -f $WINEPREFIX/system.reg ]]; then
    wineboot -i </dev/null >>"$winelog" 2>&1
fi
wine reg add 'HKLM\Software\Wine\Ports' /v "$com_port" /t REG_SZ /d "$pty" /f \
    </dev/null >>"$winelog" 2>&1
# The port appears (and is listed in SERIALCOMM) only once the wine server starts anew.
wineserver -k >/dev/null 2>&1 || true
wineserver -w
wineserver -p </dev/null >>"$winelog" 2>&1
wineboot </dev/null >>"$winelog" 2>&1

echo "== Tests under wine =="
ctest_log="$build_abs/ctest.log"
# A test is run a second time only when it failed the first: once in a while a wine process
# ended at start-up without running anything.
FERROTAG_TEST_COM_PORT=$com_port ctest --test-dir "$build" --output-on-failure -j"$(nproc)" \
    --timeout 300 --repeat until-pass:2 2>&1 | tee "$ctest_log"
status=${PIPESTATUS[0]}
if ((status != 0)); then
    exit "$status"
fi
# A skipped port test means the COM port was not there: that is a failure here.
if grep -q '\*\*\*Skipped' "$ctest_log"; then
    echo "tests were skipped: the COM port of the simulator was not found" >&2
    exit 1
fi
grep -h 'round trip over' "$build/Testing/Temporary/LastTest.log" || true
