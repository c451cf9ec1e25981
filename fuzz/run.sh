#!/usr/bin/env bash
# Builds the fuzz targets with clang (ASan + UBSan + libFuzzer) and runs each for SECONDS,
# one after the other, starting from the seed corpus in fuzz/corpus/<target>.
#   fuzz/run.sh SECONDS [TARGET...]
# Inputs found on the way go to build-fuzz/corpus/<target>, crashes to build-fuzz/artifacts.
# Exits non-zero when a target found a fault.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
targets=("$@")
if ((${#targets[@]} == 0)); then
    targets=(fuzz_line_assembly fuzz_hex_text fuzz_code_page fuzz_masked_field
             fuzz_transponder_file fuzz_line_settings)
fi

build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DFERROTAG_BUILD_FUZZ=ON -DFERROTAG_SANITIZE=address \
    -DFERROTAG_BUILD_UI=OFF -DFERROTAG_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}" -j"$(nproc)"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=()
for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    artifacts="$build/artifacts/$target"
    mkdir -p "$corpus" "$artifacts"
    log="$build/$target.log"
    echo "== $target: ${seconds}s"
    start=$(date +%s)
    if "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts/" \
        "$corpus" "fuzz/corpus/$target" >"$log" 2>&1; then
        echo "   clean after $(($(date +%s) - start))s, $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs"
    else
        echo "   FAULT after $(($(date +%s) - start))s; see $log and $artifacts"
        tail -n 40 "$log"
        failed+=("$target")
    fi
done

if ((${#failed[@]} > 0)); then
    echo "Fuzzing found faults in: ${failed[*]}"
    exit 1
fi
