#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Idempotent and quiet when everything is already present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build git ca-certificates
  libgtk-3-dev libwebkit2gtk-4.1-dev libsecret-1-dev libcurl4-openssl-dev
  nlohmann-json3-dev libpoppler-cpp-dev libarchive-dev libcrypt-dev libssl-dev
  libicu-dev libbrotli-dev libsqlite3-dev libre2-dev libcpp-httplib-dev zlib1g-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev brotli
  nodejs chromium
  xvfb xauth dbus dbus-x11 libglib2.0-bin gnome-keyring libsecret-tools webkit2gtk-driver xdotool imagemagick
  python3 python3-zstandard python3-selenium poppler-utils x11-utils sqlite3 clang-16 libclang-rt-16-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# Debian splits npm from nodejs; other nodejs builds ship it inside.
command -v npm >/dev/null 2>&1 || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Front-end packages, exactly as locked.
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ -f "$root/ui/package-lock.json" ]; then
  stamp="$root/ui/node_modules/.razide-lock"
  if ! cmp -s "$root/ui/package-lock.json" "$stamp" 2>/dev/null; then
    (cd "$root/ui" && npm ci --no-audit --no-fund --loglevel=error)
    cp "$root/ui/package-lock.json" "$stamp"
  fi
fi
