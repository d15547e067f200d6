#!/usr/bin/env bash
# Store benchmark: the store commands' round trips over the test bridge and
# over the real window's bridge, taking turns, on a private X display and
# D-Bus session (the window is the test build that WebDriver may drive).
# Not a test: it prints figures beside their goals.
#
#   scripts/bench-store.sh      (BUILD_DIR=... to use another build dir, default build/)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"

if [ ! -f "$root/dist/index.html" ]; then
  (cd "$root/ui" && npm run --silent build)
fi
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target store_bench razide-dudador-automation >/dev/null
"$root/core/tests/window/with-desktop.sh" "$build/core/bench/store_bench" "$build/razide-dudador-automation"
