#!/bin/sh
# Takes a picture of the scanning dialog: installs a build into its own Wine
# prefix (Wine's X11 driver, not the null one), runs `twscan --ui` of the
# same architecture inside a Wine virtual desktop on a virtual X server, and
# captures the screen with ImageMagick's import.
# Usage: tools/screenshot.sh [--arch i686|x86_64] [OUTPUT.png] [SECONDS]
#   --arch      the build (x86_64; i686 runs in a 32-bit prefix)
#   OUTPUT.png  where the picture goes (build/ARCH/simple-dialog.png)
#   SECONDS     how long to wait for the dialog before the capture (8)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/screen-env.sh"
screen_paths screenshot-prefix simple-dialog.png "$@"
[ "${1:-}" != --arch ] || shift 2
wait_seconds=${2:-8}

if [ "${TOVRIN_UI_INNER:-}" != 1 ]; then
    need_built twscan.exe Simple.dll
    need_tools xvfb-run import
    x11_prefix "$prefix"
    mkdir -p "$(dirname "$out")"
    out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
    run_on_screen --arch "$arch" "$out" "$wait_seconds" || true
    stop_wine_server "$prefix"
    [ -f "$out" ] || { echo "$0: no picture taken" >&2; exit 1; }
    echo "$out"
    exit 0
fi

# ---- inside the X server ---------------------------------------------------
desktop_dialog "$out.log" "$wait_seconds"
import -window root "$out"
"$(wine_server)" -k
wait
