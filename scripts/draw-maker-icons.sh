#!/bin/sh
# Draws the layout maker's icon pictures (24-bit BMP) into resources/maker/ with ImageMagick.
#   servo_normal.bmp / servo_selected.bmp  77 x 27  (servo window page)
#   zero_normal.bmp  / zero_selected.bmp   55 x 15  (zero window page)
# The motor number is drawn by the program over the picture, so the pictures hold none.
set -e
out="$(dirname "$0")/../resources/maker"
mkdir -p "$out"

# tile W H FACE LIGHT SHADOW GLYPH FILE: a raised tile with a small servo body at its right.
tile() {
  w=$1 h=$2 face=$3 light=$4 shadow=$5 glyph=$6 file=$7
  gx0=$((w - h - 2)); gx1=$((w - 5)); gy0=3; gy1=$((h - 4))
  hx=$((gx0 + (gx1 - gx0) / 3)); hy=$((h / 2))
  r=$(( (h - 8) / 3 )); [ "$r" -lt 1 ] && r=1
  convert -size "${w}x${h}" "xc:$face" \
    -fill none -stroke "$light" -draw "line 0,0 $((w - 1)),0" -draw "line 0,0 0,$((h - 1))" \
    -stroke "$shadow" -draw "line 0,$((h - 1)) $((w - 1)),$((h - 1))" -draw "line $((w - 1)),0 $((w - 1)),$((h - 1))" \
    -stroke "$glyph" -fill "$glyph" -draw "rectangle $gx0,$gy0 $gx1,$gy1" \
    -stroke "$face" -fill "$face" -draw "circle $hx,$hy $((hx + r)),$hy" \
    -type TrueColor "BMP3:$out/$file"
}

tile 77 27 '#d4d4d4' '#ffffff' '#808080' '#8c8c8c' servo_normal.bmp
tile 77 27 '#ffd966' '#fff4c2' '#b07800' '#c0392b' servo_selected.bmp
tile 55 15 '#d4d4d4' '#ffffff' '#808080' '#8c8c8c' zero_normal.bmp
tile 55 15 '#ffd966' '#fff4c2' '#b07800' '#c0392b' zero_selected.bmp
