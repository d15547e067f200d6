#!/usr/bin/env bash
# Runs a command on a private X display with a private D-Bus session bus and a
# throw-away home folder, so that nothing reaches the real desktop or home.
# The temporary home is passed as $TEST_HOME and removed afterwards unless
# KEEP_TEST_HOME=1.
set -euo pipefail
test_home="$(mktemp -d /tmp/razide-window-XXXXXX)"
# WebKit's helper processes may still be writing their caches for a moment
# after the application ends, so removal is retried; it never fails the run.
cleanup() {
  [ "${KEEP_TEST_HOME:-0}" = 1 ] && return 0
  for _ in 1 2 3 4 5; do
    rm -rf "$test_home" 2>/dev/null && return 0
    sleep 1
  done
  return 0
}
trap cleanup EXIT
mkdir -p "$test_home"/{data,config,cache,state,runtime} "$test_home/Downloads"
chmod 700 "$test_home/runtime"
export HOME="$test_home" TEST_HOME="$test_home"
export XDG_DATA_HOME="$test_home/data" XDG_CONFIG_HOME="$test_home/config" XDG_CACHE_HOME="$test_home/cache"
export XDG_STATE_HOME="$test_home/state" XDG_RUNTIME_DIR="$test_home/runtime"
export XDG_DOWNLOAD_DIR="$test_home/Downloads"
printf 'XDG_DOWNLOAD_DIR="%s"\n' "$test_home/Downloads" >"$test_home/config/user-dirs.dirs"
export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY
xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" dbus-run-session -- "$@"
