#!/usr/bin/env bash
# Window benchmark: time from process start to first paint and the memory of
# all the application's processes, against a bare WebKitGTK window showing a
# static page; and the size of the stripped binary with its embedded front end.
# Runs of the two alternate (bare, application, bare, ...) so that both meet
# the same machine load. Runs on a private X display and D-Bus session; the
# warm-up run creates the application's store, so the measured runs are
# ordinary later starts. Not a test: it prints figures.
#
#   scripts/bench-window.sh [RUNS]      (BUILD_DIR=... to use another build dir)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
runs="${1:-10}"

if [ ! -f "$root/dist/index.html" ]; then
  (cd "$root/ui" && npm run --silent build)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAZIDE_BUILD_TESTS=ON >/dev/null
cmake --build "$build" --target razide-dudador razide-bare-window razide-paint-probe >/dev/null

stripped="$(mktemp)"
trap 'rm -f "$stripped"' EXIT
strip --strip-all -o "$stripped" "$build/razide-dudador"
binary_bytes="$(stat -c %s "$stripped")"

export BUILD="$build" RUNS="$runs"
# The private session bus reports each service it starts on the error stream;
# those lines are left out.
"$root/core/tests/window/with-desktop.sh" bash -c '
  probe() { "$BUILD/razide-paint-probe" "$@" 2>/dev/null | tail -n 1; }
  # One warm-up run each, so that both find the system libraries in the page cache.
  probe --settle 0 "$BUILD/razide-bare-window" >/dev/null || true
  probe --settle 0 "$BUILD/razide-dudador" >/dev/null || true
  for _ in $(seq "$RUNS"); do
    probe "$BUILD/razide-bare-window" | sed "s/^/bare /"
    probe "$BUILD/razide-dudador" | sed "s/^/app /"
  done
' 2> >(grep -v -e '^dbus-daemon\[' -e 'SpiRegistry daemon' >&2) |
  /usr/bin/python3 "$root/core/bench/window/summarize.py" "$binary_bytes"
