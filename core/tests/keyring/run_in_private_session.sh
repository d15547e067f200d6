#!/bin/sh
# Runs a test program against a throw-away Secret Service setting, never the
# user's own bus, home folder or keyring.
#   run_in_private_session.sh keyring  PROGRAM [ARGS...]  private bus with an unlocked gnome-keyring
#   run_in_private_session.sh bus-only PROGRAM [ARGS...]  private bus on which nothing offers the Secret Service
#   run_in_private_session.sh no-bus   PROGRAM [ARGS...]  the session bus address points at nothing
set -eu

if [ "${1:-}" = "--inside-keyring" ]; then
  shift
  eval "$(printf pw | gnome-keyring-daemon --unlock --components=secrets)"
  daemon=$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets | awk '{print $2}')
  status=0
  "$@" || status=$?
  if [ -n "$daemon" ]; then
    kill "$daemon" 2>/dev/null || true
    tries=0
    while kill -0 "$daemon" 2>/dev/null && [ $tries -lt 50 ]; do sleep 0.1; tries=$((tries + 1)); done
  fi
  exit $status
fi

mode=$1
export RAZIDE_PRIVATE_SESSION="$mode"
shift
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM
export HOME="$tmp/home"
export XDG_DATA_HOME="$tmp/home/.local/share"
export XDG_CONFIG_HOME="$tmp/home/.config"
export XDG_CACHE_HOME="$tmp/home/.cache"
export XDG_RUNTIME_DIR="$tmp/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
# No display: unlock prompts cannot be shown, and GLib cannot start a bus of its own.
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS

status=0
case "$mode" in
  keyring)
    dbus-run-session -- "$0" --inside-keyring "$@" || status=$?
    ;;
  bus-only)
    # A session bus without service files, so nothing is started on demand.
    cat > "$tmp/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$tmp/run</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    dbus-run-session --config-file="$tmp/session.conf" -- "$@" || status=$?
    ;;
  no-bus)
    DBUS_SESSION_BUS_ADDRESS="unix:path=$tmp/run/no-such-bus" "$@" || status=$?
    ;;
  *)
    echo "unknown mode $mode" >&2
    status=2
    ;;
esac
exit $status
