#!/usr/bin/env bash
# Installs what is missing, builds in release mode and starts Lindorel.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"
lindorel_install_packages
lindorel_build
exec "$BUILD_DIR/app/lindorel" "$@"
