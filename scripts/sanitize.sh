#!/usr/bin/env bash
# Builds every test in build-asan/ with AddressSanitizer, UndefinedBehaviorSanitizer
# and LeakSanitizer (Debug: Qt's own index checks stay on) and runs the whole suite.
#   scripts/sanitize.sh [ctest arguments...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
lindorel_install_packages
ASAN_DIR="$ROOT/build-asan"
if [[ ! -f "$ASAN_DIR/build.ninja" ]]; then
    cmake -S "$ROOT" -B "$ASAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLINDOREL_SANITIZE=ON
fi
cmake --build "$ASAN_DIR" --parallel "$(nproc)"
cd "$ASAN_DIR"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$ROOT/testing/lsan.supp"
ctest --output-on-failure --parallel "$(nproc)" "$@"
