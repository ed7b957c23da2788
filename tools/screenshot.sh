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

need_built twscan.exe Simple.dll
need_tools xvfb-run import

x11_prefix "$prefix"
WINE=$(wine_loader "$WINEPREFIX")
WINESERVER=$(wine_server)

mkdir -p "$(dirname "$out")"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
export out wait_seconds WINE WINESERVER bin
on_screen sh -c '
    "$WINE" explorer /desktop=Tovrin,960x680 "$bin/twscan.exe" --ui --dismiss --timeout 120 \
        >/dev/null 2>"$out.log" &
    sleep "$wait_seconds"
    # The pointer out of the way, so no balloon tip covers the dialog.
    command -v xdotool >/dev/null && xdotool mousemove 1 1 && sleep 1
    import -window root "$out"
    "$WINESERVER" -k
    wait
' || true
stop_wine_server "$prefix"
[ -f "$out" ] || { echo "$0: no picture taken" >&2; exit 1; }
echo "$out"
