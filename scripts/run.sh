#!/usr/bin/env bash
# Sets everything up and runs the game. Arguments go to the game (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --parallel "$(nproc 2>/dev/null || echo 2)"
exec build/dev/src/tarrowin "$@"
