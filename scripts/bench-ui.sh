#!/usr/bin/env bash
# Front-end benchmark: bundle size and the time until the job cards are on the page, in
# Chromium (ui/bench/run.js) and in the real WebKitGTK window (ui/bench/window_cards.py,
# driven through WebKitWebDriver on a private display and bus). Not a test: it prints figures.
#
#   scripts/bench-ui.sh [RUNS]
#   BUILD_DIR=dir scripts/bench-ui.sh    uses an existing build configured with
#                                        -DRAZIDE_ALLOW_AUTOMATION=ON as it is
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-9}"

(cd "$root/ui" && npm run --silent build >/dev/null && RUNS="$runs" node bench/run.js)

if [ -n "${BUILD_DIR:-}" ]; then
  build="$BUILD_DIR"
  if ! grep -q '^RAZIDE_ALLOW_AUTOMATION:BOOL=ON' "$build/CMakeCache.txt"; then
    echo "$build is not configured with -DRAZIDE_ALLOW_AUTOMATION=ON" >&2
    exit 1
  fi
else
  build="$root/build-bench-ui"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRAZIDE_ALLOW_AUTOMATION=ON >/dev/null
fi
# The window embeds the front end built above.
cmake --build "$build" --target razide-dudador >/dev/null
"$root/core/tests/window/with-desktop.sh" /usr/bin/python3 "$root/ui/bench/window_cards.py" "$build/razide-dudador" "$runs" \
  2> >(grep -E '^Traceback|^  File|^[A-Za-z.]*(Error|Exception):' >&2 || true)
