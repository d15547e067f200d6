#!/usr/bin/env bash
# Window benchmark: time from process start to first paint and the memory of
# all the application's processes, against a bare WebKitGTK window showing a
# static page; and the size of the stripped binary with its embedded front end.
# Runs on a private X display and D-Bus session, the bare and the application
# runs taking turns so that a change in the machine's load meets both alike.
# Not a test: it prints figures.
#
#   scripts/bench-window.sh [RUNS]      (BUILD_DIR=... to use another build dir, default build/)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
runs="${1:-5}"

if [ ! -f "$root/dist/index.html" ]; then
  (cd "$root/ui" && npm run --silent build)
fi
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target razide-dudador razide-bare-window razide-paint-probe >/dev/null

stripped="$(mktemp)"
trap 'rm -f "$stripped"' EXIT
strip --strip-all -o "$stripped" "$build/razide-dudador"
binary_bytes="$(stat -c %s "$stripped")"

export BUILD="$build" RUNS="$runs"
"$root/core/tests/window/with-desktop.sh" bash -c '
  probe() { "$BUILD/razide-paint-probe" "$@" 2>/dev/null | tail -n 1; }
  # One warm-up run each, so that both find the system libraries in the page cache.
  probe --settle 0 "$BUILD/razide-bare-window" >/dev/null || true
  probe --settle 0 "$BUILD/razide-dudador" >/dev/null || true
  for _ in $(seq "$RUNS"); do
    probe "$BUILD/razide-bare-window" | sed "s/^/bare /"
    probe "$BUILD/razide-dudador" | sed "s/^/app /"
  done
' | /usr/bin/python3 "$root/core/bench/window/summarize.py" "$binary_bytes"
