#!/usr/bin/env bash
# Installs what is missing, builds and opens the application window.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh
bash scripts/build.sh
exec ./build/razide-dudador "$@"
