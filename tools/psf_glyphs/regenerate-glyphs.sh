#!/bin/sh
# Writes glyphs_8x16.cpp and glyphs_8x8.cpp from the PC console fonts (Debian's
# console-data, kbd's fonts elsewhere). The build uses the committed tables;
# this only remakes them (console/vga/GLYPHS.md says why these fonts).
#   usage: regenerate-glyphs.sh PSF_GLYPHS OUT_DIR [FONT_DIR]
set -eu
[ $# -ge 2 ] || {
    echo "usage: $0 PSF_GLYPHS OUT_DIR [FONT_DIR]" >&2
    exit 2
}
tool=$1
out=$2
dirs=${3:-/usr/share/consolefonts /usr/share/kbd/consolefonts}

# The font of that name, with whichever ending the system gives it.
font() {
    for d in $dirs; do
        for ending in .psf.gz .psfu.gz .psf .psfu .gz ""; do
            if [ -f "$d/$1$ending" ]; then
                echo "$d/$1$ending"
                return
            fi
        done
    done
    echo "no font $1 in $dirs" >&2
    return 1
}

origin="Licence: GPL-2.0, as Debian's console-data states for its fonts (see GLYPHS.md)."

# Code page 865 is 437 but for 0x9B, 0x9D and 0xAF; those, and the glyphs
# that 865 draws otherwise than the VGA, come from other fonts.
cp865=$(font cp865-8x16)
cp857=$(font cp857-8x16)
cp850=$(font cp850-8x16)
iso08=$(font iso08.f16)
"$tool" --name kGlyphs8x16 --height 16 --code-order --font "$cp865" \
    --patch "0x8F=$cp857:0x8F" \
    --patch "0x9B=$iso08:0xA2" \
    --patch "0x9D=$iso08:0xA5" \
    --patch "0xAF=$cp850:0xAF" \
    --origin "$origin" --out "$out/glyphs_8x16.cpp"

cp865=$(font cp865-8x8)
cp857=$(font cp857-8x8)
cp850=$(font cp850-8x8)
"$tool" --name kGlyphs8x8 --height 8 --code-order --font "$cp865" \
    --patch "0x91=$cp857:0x91" \
    --patch "0x9B=$cp850:0xBD" \
    --patch "0x9D=$cp850:0xBE" \
    --patch "0xAF=$cp850:0xAF" \
    --origin "$origin" --out "$out/glyphs_8x8.cpp"
