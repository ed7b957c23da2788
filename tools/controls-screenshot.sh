#!/bin/sh
# Shows controls_demo.exe (the controls of btn32d10.dll and Pics32.dll in
# their states) under Xvfb with Wine's X11 driver, clicks an image type and
# rests the mouse on RESET (xdotool) so its balloon shows, and writes a PNG
# of the screen.
# Usage: tools/controls-screenshot.sh [BIN_DIR] [OUT.png]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$here/../build/x86_64/bin}
out=${2:-controls.png}
bin=$(cd "$bin" && pwd)
[ -f "$bin/controls_demo.exe" ] || { echo "$0: no $bin/controls_demo.exe" >&2; exit 1; }
# A prefix of its own with the X11 driver (the test prefixes use the null one).
prefix=$(cd "$bin/.." && pwd)/x11-prefix
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$prefix/.tovrin-x11-prefix" ]; then
    mkdir -p "$prefix"
    xvfb-run -a /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
    /usr/lib/wine/wineserver64 -w
    touch "$prefix/.tovrin-x11-prefix"
fi
case $out in /*) ;; *) out=$PWD/$out ;; esac
xvfb-run -a -s "-screen 0 520x340x24" sh -c "
    /usr/lib/wine/wine64 '$bin/controls_demo.exe' 14 &
    sleep 6
    # A real click on the third image type (it goes down, the second up),
    # then the mouse rests on RESET until its balloon shows.
    xdotool mousemove 126 67 click 1
    sleep 0.5
    xdotool mousemove 173 132
    sleep 2.5
    import -window root '$out'
    wait"
/usr/lib/wine/wineserver64 -k 2>/dev/null || true
echo "screenshot: $out"
