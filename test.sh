#!/usr/bin/env bash
# Installs what is missing, builds everything (benchmarks included, warnings as
# errors) and runs every test. At its end, passed or failed, it says how long
# the build and the tests took and the CPU time they used, so that a slower
# machine shows as one.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"
lindorel_install_packages
lindorel_phase_start build
# The CI build: a warning in our own code fails it.
lindorel_build -DLINDOREL_WERROR=ON
lindorel_phase_start tests
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" "$@"
