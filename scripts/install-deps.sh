#!/usr/bin/env bash
# Installs the Debian packages and front-end packages that building and
# running the application need; with --tests, also those that only the tests,
# benchmarks and fuzzing need. Idempotent and quiet when everything is there.
# Runs apt-get through sudo when not root.
#
#   scripts/install-deps.sh [--tests]
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build ca-certificates
  libgtk-3-dev libwebkit2gtk-4.1-dev libsecret-1-dev libcurl4-openssl-dev
  nlohmann-json3-dev libpoppler-cpp-dev libarchive-dev libcrypt-dev libssl-dev
  libicu-dev libbrotli-dev libsqlite3-dev libre2-dev libcpp-httplib-dev
  nodejs
)
test_packages=(
  git zlib1g-dev googletest libgtest-dev libgmock-dev libbenchmark-dev brotli chromium
  xvfb xauth dbus dbus-x11 libglib2.0-bin gnome-keyring libsecret-tools webkit2gtk-driver xdotool imagemagick
  python3 python3-zstandard python3-selenium poppler-utils x11-utils sqlite3 clang-16 libclang-rt-16-dev
)

case "${1:-}" in
  "") ;;
  --tests) packages+=("${test_packages[@]}") ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# Debian splits npm from nodejs; other nodejs builds ship it inside.
command -v npm >/dev/null 2>&1 || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    as_root=()
  elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
  else
    echo "Missing packages: ${missing[*]}" >&2
    echo "Installing them needs root: run this as root, or install sudo." >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The locked front-end tools run on Node.js 18 (Debian 12's) and newer. A node
# found first on PATH that is older (another install, a version manager) would
# fail deep inside the build, so stop here with the reason instead.
node_major="$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)"
if [ "$node_major" -lt 18 ]; then
  echo "The front end needs Node.js 18 or newer; '$(command -v node || echo node)' is $(node --version 2>/dev/null || echo 'not runnable')." >&2
  echo "Put Debian's /usr/bin/node first on PATH, or install Debian's nodejs package." >&2
  exit 1
fi

# Front-end packages, exactly as locked. The build tool (Vite) is among the
# development packages, so these are installed too; playwright-core never
# downloads a browser.
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ -f "$root/ui/package-lock.json" ]; then
  stamp="$root/ui/node_modules/.razide-lock"
  if ! cmp -s "$root/ui/package-lock.json" "$stamp" 2>/dev/null; then
    (cd "$root/ui" && npm ci --no-audit --no-fund --loglevel=error)
    cp "$root/ui/package-lock.json" "$stamp"
  fi
fi
