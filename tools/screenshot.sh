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
root=$(cd "$here/.." && pwd)
. "$here/wine-env.sh"
arch=x86_64
if [ "${1:-}" = --arch ]; then
    arch=$2
    shift 2
fi
out=${1:-$root/build/$arch/simple-dialog.png}
wait_seconds=${2:-8}
bin=$root/build/$arch/bin
prefix=$root/build/$arch/screenshot-prefix

[ -f "$bin/twscan.exe" ] && [ -f "$bin/Simple.dll" ] ||
    { echo "$0: build first (cmake --build --preset $arch)" >&2; exit 1; }
for tool in xvfb-run import; do
    command -v $tool >/dev/null || { echo "$0: $tool is missing (sh tools/setup.sh)" >&2; exit 1; }
done

sh "$here/wine-install-x11.sh" "$prefix" "$bin" >/dev/null
WINEPREFIX=$(cd "$prefix" && pwd)
export WINEPREFIX
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
WINE=$(wine_loader "$WINEPREFIX")
WINESERVER=$(wine_server)

mkdir -p "$(dirname "$out")"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
export out wait_seconds WINE WINESERVER bin
xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
    "$WINE" explorer /desktop=Tovrin,960x680 "$bin/twscan.exe" --ui --dismiss --timeout 120 \
        >/dev/null 2>"$out.log" &
    sleep "$wait_seconds"
    # The pointer out of the way, so no balloon tip covers the dialog.
    command -v xdotool >/dev/null && xdotool mousemove 1 1 && sleep 1
    import -window root "$out"
    "$WINESERVER" -k
    wait
' || true
"$WINESERVER" -k 2>/dev/null || true
[ -f "$out" ] || { echo "$0: no picture taken" >&2; exit 1; }
echo "$out"
