#!/usr/bin/env bash
# Front-end benchmark: bundle size and the time until all job cards are on the page, in
# Chromium (ui/bench/run.js) and in the real WebKitGTK window (ui/bench/window_cards.py,
# driven through WebKitWebDriver on a private display and bus). Not a test: it prints figures.
#
#   scripts/bench-ui.sh [RUNS]      (BUILD_DIR=... to use another automation-enabled build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench-ui}"
runs="${1:-9}"

(cd "$root/ui" && npm run --silent build >/dev/null && RUNS="$runs" node bench/run.js)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRAZIDE_ALLOW_AUTOMATION=ON >/dev/null
cmake --build "$build" --target razide-dudador >/dev/null
"$root/core/tests/window/with-desktop.sh" /usr/bin/python3 "$root/ui/bench/window_cards.py" "$build/razide-dudador" "$runs"
