#!/bin/sh
# Draws the layout maker's icon pictures (24-bit BMP) into resources/maker/ with ImageMagick.
#   servo_normal.bmp / servo_selected.bmp  77 x 27  (servo window page)
#   zero_normal.bmp  / zero_selected.bmp   55 x 15  (zero window page)
# The motor number is drawn by the program over the picture, so the pictures hold none.
set -e
out="$(dirname "$0")/../resources/maker"
mkdir -p "$out"

# tile W H GW FACE LIGHT SHADOW GLYPH FILE: a raised tile with a small servo body GW pixels
# wide at its right edge (the number stands at the left of the servo page's icons and in the
# middle of the zero page's, clear of it).
tile() {
  w=$1 h=$2 gw=$3 face=$4 light=$5 shadow=$6 glyph=$7 file=$8
  gx0=$((w - gw - 4)); gx1=$((w - 5)); gy0=3; gy1=$((h - 4))
  hx=$(((gx0 + gx1) / 2)); hy=$(((gy0 + gy1) / 2))
  r=$(( (h - 8) / 3 )); [ "$r" -lt 1 ] && r=1
  convert -size "${w}x${h}" "xc:$face" \
    -fill none -stroke "$light" -draw "line 0,0 $((w - 1)),0" -draw "line 0,0 0,$((h - 1))" \
    -stroke "$shadow" -draw "line 0,$((h - 1)) $((w - 1)),$((h - 1))" -draw "line $((w - 1)),0 $((w - 1)),$((h - 1))" \
    -stroke "$glyph" -fill "$glyph" -draw "rectangle $gx0,$gy0 $gx1,$gy1" \
    -stroke "$face" -fill "$face" -draw "circle $hx,$hy $((hx + r)),$hy" \
    -type TrueColor "BMP3:$out/$file"
}

tile 77 27 26 '#d4d4d4' '#ffffff' '#808080' '#8c8c8c' servo_normal.bmp
tile 77 27 26 '#ffd966' '#fff4c2' '#b07800' '#c0392b' servo_selected.bmp
tile 55 15 9 '#d4d4d4' '#ffffff' '#808080' '#8c8c8c' zero_normal.bmp
tile 55 15 9 '#ffd966' '#fff4c2' '#b07800' '#c0392b' zero_selected.bmp
