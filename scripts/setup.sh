#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, when any is missing.
# With --windows also what the Windows cross-build and its tests under wine need.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    qt6-base-dev libgl-dev libfontconfig-dev
    libgtest-dev libgmock-dev
    fonts-liberation
    xvfb xauth
    python3 python3-serial
    clang clang-format libclang-rt-14-dev
)
# scripts/setup.sh --windows: also the cross compiler for Windows (the posix thread model, which
# has std::thread) and wine to run its tests (scripts/windows-tests.sh).
if [[ ${1:-} == --windows ]]; then
    packages+=(g++-mingw-w64-x86-64-posix wine64 wine)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if ((${#missing[@]} > 0)); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    if [[ $(id -u) -ne 0 ]]; then
        sudo_cmd=(sudo)
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
