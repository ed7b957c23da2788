#!/bin/sh
# Shows controls_demo.exe (the controls of btn32d10.dll and Pics32.dll in
# their states) under Xvfb with Wine's X11 driver, clicks an image type and
# rests the mouse on RESET (xdotool) so its balloon shows, and writes a PNG
# of the screen.
# Usage: tools/controls-screenshot.sh [BIN_DIR] [OUT.png]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/screen-env.sh"
bin=${1:-$here/../build/x86_64/bin}
out=${2:-controls.png}
bin=$(cd "$bin" && pwd)
need_built controls_demo.exe
need_tools xvfb-run xdotool import
# A prefix of its own beside the build's bin/ folder.
prefix=$(cd "$bin/.." && pwd)/x11-prefix
x11_prefix "$prefix"
case $out in /*) ;; *) out=$PWD/$out ;; esac
screen_size=520x340
on_screen sh -c "
    '$(wine_loader "$WINEPREFIX")' '$bin/controls_demo.exe' 14 &
    sleep 6
    # A real click on the third image type (it goes down, the second up),
    # then the mouse rests on RESET until its balloon shows.
    xdotool mousemove 126 67 click 1
    sleep 0.5
    xdotool mousemove 173 132
    sleep 2.5
    import -window root '$out'
    wait"
stop_wine_server "$prefix"
echo "screenshot: $out"
