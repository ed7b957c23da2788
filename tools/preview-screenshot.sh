#!/bin/sh
# Pictures of the scanning dialog's preview pane with a prescan in place and
# after a drag made with real mouse input: installs the 64-bit build into its
# own Wine prefix (X11 driver), puts a prescan file (kmpre.bmp) in its Windows
# directory, runs `twscan --ui` in a Wine virtual desktop under Xvfb, takes a
# picture, drags with xdotool and takes another.
# Usage: tools/preview-screenshot.sh [PRESCAN.bmp] [OUT_DIR] [DRAG]
#   PRESCAN.bmp  the prescan file (default: a drawn page, see below)
#   OUT_DIR      where preview-before.png and preview-after.png go (build/x86_64)
#   DRAG         "X1 Y1 X2 Y2 ..." screen points: press at the first, move
#                through the others, release at the last ("" for none)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/screen-env.sh"
# The x86_64 build; the pictures in OUT_DIR, or in the build's folder.
screen_paths preview-prefix "" ${2:+"$2"}
prescan=${1:-}
outdir=$out
drag=${3:-}

if [ "${TOVRIN_UI_INNER:-}" != 1 ]; then
    need_built twscan.exe Simple.dll
    need_tools xvfb-run import convert xdotool
    x11_prefix "$prefix"
    windows=$WINEPREFIX/drive_c/windows
    if [ -n "$prescan" ]; then
        cp "$prescan" "$windows/kmpre.bmp"
    else
        # A page lying on the bed (2550 x 3508 units at 30 dpi): gray text lines,
        # a coloured picture, and a darker card further down.
        convert -size 255x351 xc:'#f4f4f0' \
            -fill white -stroke '#c8c8c8' -draw 'rectangle 20,18 190,250' \
            -stroke none -fill '#505050' \
            -draw 'rectangle 35,40 170,44' -draw 'rectangle 35,52 160,55' -draw 'rectangle 35,62 175,65' \
            -draw 'rectangle 35,72 150,75' -draw 'rectangle 35,82 170,85' \
            -fill '#3070c0' -draw 'rectangle 40,110 120,170' -fill '#e0a020' -draw 'circle 80,140 80,160' \
            -fill '#404040' -draw 'rectangle 35,190 175,193' -draw 'rectangle 35,200 165,203' \
            -fill '#a05050' -draw 'rectangle 120,270 230,330' \
            -type TrueColor BMP3:"$windows/kmpre.bmp"
    fi
    mkdir -p "$outdir"
    outdir=$(cd "$outdir" && pwd)
    run_on_screen "" "$outdir" "$drag" || true
    stop_wine_server "$prefix"
    [ -f "$outdir/preview-before.png" ] || { echo "$0: no picture taken" >&2; exit 1; }
    ls "$outdir"/preview-*.png
    exit 0
fi

# ---- inside the X server ---------------------------------------------------
desktop_dialog "$outdir/preview.log" 8
import -window root "$outdir/preview-before.png"
if [ -n "$drag" ]; then
    # shellcheck disable=SC2086
    set -- $drag
    xdotool mousemove "$1" "$2"; sleep 0.5
    xdotool mousedown 1; sleep 0.3
    shift 2
    while [ $# -ge 2 ]; do
        xdotool mousemove "$1" "$2"; sleep 0.3
        shift 2
    done
    xdotool mouseup 1; sleep 1
    xdotool mousemove 1 1; sleep 1
    import -window root "$outdir/preview-after.png"
fi
"$(wine_server)" -k
wait
