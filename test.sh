#!/usr/bin/env bash
# Installs what is missing, builds everything (benchmarks included, warnings as
# errors) and runs every test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"
lindorel_install_packages
# The CI build: a warning in our own code fails it.
lindorel_build -DLINDOREL_WERROR=ON
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" "$@"
