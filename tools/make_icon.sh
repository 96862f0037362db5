#!/usr/bin/env bash
# Draws the program icon (a pink play triangle on a dark rounded square) and
# writes assets/vexaicon.ico (seven 32-bit PNG images, 16 to 256 px),
# assets/vexaicon-64.png, assets/hicolor/ and the raw default window icon.
# Run once by hand; the results are committed.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=$here/assets
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One large master, scaled down per size, keeps the edges smooth at every size.
convert -size 1024x1024 xc:none \
  \( -size 1024x1024 gradient:'#2a1022-#0c0610' \) \
  \( -size 1024x1024 xc:none -fill white -draw 'roundrectangle 32,32 991,991 200,200' \) \
  -delete 0 -alpha off -compose CopyOpacity -composite \
  -fill none -stroke '#ff85c1' -strokewidth 28 -draw 'roundrectangle 60,60 963,963 176,176' \
  -stroke none -fill '#ff1493' -draw 'polygon 390,270 390,754 800,512' \
  -fill '#ff69b4' -draw 'polygon 390,270 390,512 800,512' \
  "PNG32:$work/master.png"

sizes=(16 24 32 48 64 128 256)
for s in "${sizes[@]}"; do
  convert "$work/master.png" -filter Lanczos -resize "${s}x${s}" -strip \
    -define png:exclude-chunks=date,time "PNG32:$work/icon-$s.png"
done
cp "$work/icon-64.png" "$out/vexaicon-64.png"
# The same images for the installed hicolor theme.
mkdir -p "$out/hicolor"
for s in "${sizes[@]}"; do cp "$work/icon-$s.png" "$out/hicolor/vexaicon-$s.png"; done
# The default window icon: the 16 px image as raw RGBA, compiled in.
convert "$work/icon-16.png" -depth 8 "rgba:$here/config/default_icon_16.rgba"

# ICO container: header, one directory entry per image, then the PNG bytes.
python3 - "$out/vexaicon.ico" "$work" "${sizes[@]}" <<'PY'
import struct, sys
dest, work, sizes = sys.argv[1], sys.argv[2], [int(s) for s in sys.argv[3:]]
images = [open(f"{work}/icon-{s}.png", "rb").read() for s in sizes]
offset = 6 + 16 * len(images)
head = struct.pack("<HHH", 0, 1, len(images))
entries = b""
for s, data in zip(sizes, images):
    dim = 0 if s == 256 else s
    entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
open(dest, "wb").write(head + entries + b"".join(images))
PY
