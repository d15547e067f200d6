#!/usr/bin/env bash
# Installs what building and running need, builds the application (no tests)
# and opens its window.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh
bash scripts/build.sh -DRAZIDE_BUILD_TESTS=OFF
exec ./build/razide-dudador "$@"
