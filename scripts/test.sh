#!/usr/bin/env bash
# Builds ZUB Quillon with its tests and runs them all (headless). Usage: bash scripts/test.sh [ctest args...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

build=${ZUBQ_BUILD_DIR:-build}
jobs=$(nproc)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUBQ_WERROR=ON
cmake --build "$build" -j "$jobs"
export QT_QPA_PLATFORM=offscreen
cd "$build"
# A test that fails runs once more (as in the sanitized run): the browser engine's tests and the desktop tests drive a
# real web engine and X server, whose own timing on a loaded machine can fail a run that the program did not (the
# engine has ended a test process with a crash after its test passed, once in thousands of runs). A failure that
# shows every time fails the run, and ctest names every test that needed the second run.
ctest --output-on-failure -j "$jobs" --timeout 300 --repeat until-pass:2 "$@"
