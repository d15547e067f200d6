#!/usr/bin/env bash
# Renders the bundle icons from the same drawing as the window icon.
# Usage: core/icons/render.sh BUILD_DIR   (after building razide-draw-icon)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
draw="${1:?build dir}/razide-draw-icon"
png() { "$draw" "$1" | convert -size "$1x$1" -depth 8 rgba:- "PNG32:$here/$2"; }
png 32 32x32.png
png 128 128x128.png
png 256 128x128@2x.png
png 512 icon.png
"$draw" 256 | convert -size 256x256 -depth 8 rgba:- -define icon:auto-resize=256,128,64,48,32,16 "$here/icon.ico"
# ImageMagick writes no ICNS; the format is a list of typed PNG entries.
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
for size in 128 256 512; do "$draw" "$size" | convert -size "${size}x$size" -depth 8 rgba:- "PNG32:$tmp/$size.png"; done
python3 - "$tmp" "$here/icon.icns" <<'PY'
import struct, sys
folder, target = sys.argv[1], sys.argv[2]
entries = b""
for kind, size in ((b"ic07", 128), (b"ic08", 256), (b"ic09", 512)):
    data = open(f"{folder}/{size}.png", "rb").read()
    entries += kind + struct.pack(">I", len(data) + 8) + data
open(target, "wb").write(b"icns" + struct.pack(">I", len(entries) + 8) + entries)
PY
