#!/usr/bin/env bash
# Draws the brand logo (assets/brandlogo.png, 1024x1024 RGBA) with ImageMagick:
# a glowing ring in the three accent pinks around three stacked video tiles and a play mark.
# Run by hand when the artwork changes; the PNG is committed.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$here/assets/brandlogo.png}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

deep='#ff1493'
mid='#ff69b4'
soft='#ff85c1'

# Ring: a pink sweep masked to an annulus.
convert -size 1024x1024 -define gradient:angle=145 gradient:"$deep"-"$soft" "$tmp/sweep.png"
convert -size 1024x1024 xc:black -fill white -draw 'circle 512,512 512,72' \
        -fill black -draw 'circle 512,512 512,122' "$tmp/ring_mask.png"
convert "$tmp/sweep.png" "$tmp/ring_mask.png" -alpha off -compose CopyOpacity -composite "$tmp/ring.png"

# Soft outer glow from the ring itself.
convert "$tmp/ring.png" -channel A -blur 0x28 -evaluate multiply 0.7 +channel \
        -fill "$mid" -colorize 100 "$tmp/glow.png"

# Three overlapping tiles, back to front, with rounded corners.
convert -size 1024x1024 xc:none \
  -fill "${soft}66" -stroke "$soft" -strokewidth 10 -draw 'roundrectangle 262,300 642,514 28,28' \
  -fill "${mid}88" -stroke "$mid"  -strokewidth 10 -draw 'roundrectangle 322,380 702,594 28,28' \
  -fill "${deep}cc" -stroke "$deep" -strokewidth 10 -draw 'roundrectangle 382,460 762,674 28,28' \
  "$tmp/tiles.png"

# Play mark on the front tile, and a thin control bar under it.
convert -size 1024x1024 xc:none \
  -fill white -stroke none -draw 'polygon 536,506 536,626 636,566' \
  -fill "${soft}ee" -draw 'roundrectangle 402,690 742,706 8,8' \
  -fill white -draw 'roundrectangle 402,690 560,706 8,8' \
  "$tmp/play.png"

convert -size 1024x1024 xc:none \
  "$tmp/glow.png" -composite \
  "$tmp/ring.png" -composite \
  "$tmp/tiles.png" -composite \
  "$tmp/play.png" -composite \
  -define png:color-type=6 -define png:bit-depth=8 -strip "PNG32:$out"
echo "wrote $out"
