#!/bin/sh
# A person at a scanner that takes its time, under Xvfb with Wine's X11
# driver and real mouse and keyboard input (xdotool): with a pace in
# vscanner.ini, PRESCAN shows the stop prompt, the busy cursor and the
# progress window; Esc stops it, and so does the Stop button, and the dialog
# stays with the earlier picture; a SCAN stopped with Esc is cancelled and
# the next SCAN delivers; and a transfer without the dialog, stopped with
# Esc, is reported as cancelled by twscan. A screenshot of each step goes to
# the output folder, and each step's outcome is checked.
# Usage: tools/pace-scenario.sh [--arch i686|x86_64] [OUTPUT_FOLDER]
#   --arch         the build (x86_64; i686 runs in a 32-bit prefix)
#   OUTPUT_FOLDER  screenshots and files (build/ARCH/pace-scenario)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/screen-env.sh"
screen_paths pace-prefix pace-scenario "$@"

if [ "${TOVRIN_UI_INNER:-}" != 1 ]; then
    need_screen_tools import
    screen_prefix "$prefix"
    windows=$prefix/drive_c/windows
    rm -f "$windows/kmpre.bmp" "$windows/vscanner.ini"
    # A full-bed prescan of 7016 lines in 4.7 seconds, a two-inch scan in 4.
    printf '[Scanner]\r\nType=128\r\nPrescanSpeed=1500\r\nScanSpeed=300\r\n' > "$windows/vscanner.ini"
    printf '[Kelmora Scanner]\r\nAutoSize=0\r\n[1]\r\nResolution=150\r\nImage Type=3\r\nx=300\r\ny=300\r\nCx=900\r\nCy=600\r\n' \
        > "$windows/kmscan32.ini"
    fresh_output
    finish_on_screen pace-scenario --arch "$arch" "$out"
fi

# ---- inside the X server ---------------------------------------------------
windows=$WINEPREFIX/drive_c/windows

dialog_shows() { probe_ok wait 1; }
digest() { md5sum "$1" 2>/dev/null | cut -d' ' -f1; }

# Session 1: with the dialog.
start_session scan || { echo "FAILED: no dialog appeared"; cat "$out/scan.err"; exit 1; }
sleep 2
xdotool mousemove 5 5
shot dialog

# A whole prescan first: the picture that a stopped one must leave.
click_control 1016
sleep 0.7
# The mouse over the dialog, which the work has disabled: the busy cursor.
xdotool mousemove 250 470
sleep 0.8
shot prescan-working
shown=$(probe progress 5) || shown=""
check "the progress window shows the prescan ($shown)" [ -n "$shown" ]
probe progressgone 20 || true
sleep 1
xdotool mousemove 5 5
sleep 0.5
shot prescan-done
check "the prescan wrote its picture" [ -s "$windows/kmpre.bmp" ]
picture=$(digest "$windows/kmpre.bmp")

# PRESCAN again, stopped with Esc: the keyboard is the progress window's.
click_control 1016
sleep 1.5
shot prescan-before-esc
xdotool key Escape
probe progressgone 10 || true
sleep 1
shot prescan-stopped-by-esc
check "Esc stopped the prescan: no progress window" probe progressgone 1
check "the dialog stays open after Esc" dialog_shows
check "the earlier picture stays" [ "$(digest "$windows/kmpre.bmp")" = "$picture" ]

# And once more, stopped with the Stop button.
click_control 1016
sleep 1.5
stop=$(probe stop 0) || stop=""
check "the progress window has a Stop button" [ -n "$stop" ]
# shellcheck disable=SC2086
[ -z "$stop" ] || { xdotool mousemove $stop; sleep 0.5; shot prescan-stop-button; xdotool click 1; }
probe progressgone 10 || true
sleep 1
xdotool mousemove 5 5
sleep 0.5
shot prescan-stopped-by-button
check "Stop ended the prescan and the dialog stays" dialog_shows
check "the earlier picture stays after Stop" [ "$(digest "$windows/kmpre.bmp")" = "$picture" ]

# SCAN, stopped with Esc: a cancelled transfer; the dialog stays.
click_control 1015
sleep 1.5
shot scan-working
xdotool key Escape
probe progressgone 10 || true
sleep 1
shot scan-stopped
check "the dialog stays after a stopped scan" dialog_shows

# The next SCAN (after the dialog's three-second lock) delivers.
sleep 3
click_control 1015
session_ended 30 || true
cat "$out/scan.out" "$out/scan.err"
check "twscan heard the cancel of the stopped scan" grep -q "image 1: the source cancelled the transfer" "$out/scan.err"
check "the next SCAN delivered an image" grep -q '^image 2:' "$out/scan.out"
convert "$out/scan-2.bmp" "$out/scan-2.png" 2>/dev/null || true

# Session 2: a transfer without the dialog, stopped with Esc.
"$(wine_loader "$WINEPREFIX")" "$bin/twscan.exe" --xfer native --pixel gray --dpi 100 --frame 1,1,3,3 --timeout 60 \
    --out "$(to_windows_path "$out/noui%d.bmp")" > "$out/twscan2.out" 2> "$out/twscan2.err" &
twscan=$!
shown=$(probe progress 20) || shown=""
sleep 0.5
shot transfer-without-dialog
xdotool key Escape
for i in $(seq 1 300); do kill -0 $twscan 2>/dev/null || break; sleep 0.1; done
status=0
wait $twscan || status=$?
check "the transfer without the dialog showed its progress ($shown)" [ -n "$shown" ]
check "twscan reports the cancel and no image" \
    grep -q "the source cancelled the transfer" "$out/twscan2.err"
check "twscan ended with status 1" [ "$status" = 1 ]

echo "$failures failed"
[ "$failures" = 0 ]
