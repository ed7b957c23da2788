#!/bin/sh
# A person at the scanning dialog, under Xvfb with Wine's X11 driver and
# real mouse and keyboard input (xdotool): twscan --ui opens the dialog; the
# user-level switch (right click on the USER figure, EXPERT, OK) reloads the
# plug-in; PRESCAN shows the page; AUTOSIZE frames the document; a
# resolution typed into the number edit and a click on the resolution
# slider change the info panel; SCAN delivers the framed document to twscan
# as a BMP; a second session's EXIT closes the source. A screenshot of each
# step goes to the output folder, and each step's outcome is checked.
# uiprobe.exe tells where the controls are; the clicks themselves are X
# input.
# Usage: tools/ui-scenario.sh [--arch i686|x86_64] [OUTPUT_FOLDER]
#   --arch         the build (x86_64; i686 runs in a 32-bit prefix)
#   OUTPUT_FOLDER  screenshots and files (build/ARCH/ui-scenario)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/screen-env.sh"
screen_paths ui-prefix ui-scenario "$@"

if [ "${TOVRIN_UI_INNER:-}" != 1 ]; then
    need_screen_tools import
    # Each window on the bare X server, no virtual desktop.
    x11_prefix "$prefix"
    # A fresh start: no settings from an earlier run.
    rm -f "$prefix/drive_c/windows/kmscan32.ini" "$prefix/drive_c/windows/kmpre.bmp"
    fresh_output
    finish_on_screen ui-scenario --arch "$arch" "$out"
fi

# ---- inside the X server ---------------------------------------------------
WINE=$(wine_loader "$WINEPREFIX")
windows=$WINEPREFIX/drive_c/windows

# probe, check, shot and click_control come from screen-env.sh.
click() { # click BUTTON X Y
    xdotool mousemove "$2" "$3"
    sleep 0.3
    xdotool click "$1"
}
rest_mouse() { xdotool mousemove 5 5; }
wait_for_file() { # wait_for_file PATH SECONDS
    i=0
    while [ ! -s "$1" ] && [ "$i" -lt "$(($2 * 10))" ]; do sleep 0.1; i=$((i + 1)); done
    [ -s "$1" ]
}

# Session 1: the switch, prescan, Auto Size, resolution, slider, SCAN.
"$WINE" "$bin/twscan.exe" --ui --timeout 300 --out "$(to_windows_path "$out/scan%d.bmp")" \
    --log "$(to_windows_path "$out/session1.log")" > "$out/twscan1.out" 2> "$out/twscan1.err" &
twscan=$!
first=$(probe wait 90) || { echo "FAILED: no dialog appeared"; cat "$out/twscan1.err"; exit 1; }
sleep 2
rest_mouse
sleep 0.5
shot dialog

# The user-level switch: the USER figure's menu, EXPERT, and OK.
click_control 1006 3
sleep 1
shot userlevel-menu
xdotool key Up
sleep 0.3
xdotool key Return
question=$(probe box 10) || question=""
shot userlevel-question
check "the switch asks \"This UI will be changed to EXPERT version.\" (the profile read strips the default's trailing blank)" \
    [ "$question" = "This UI will be changed to EXPERT version." ]
ok=$(probe boxbutton 1) && click 1 $ok
reloaded=""
for i in $(seq 1 60); do
    now=$(probe wait 1) || now=""
    if [ -n "$now" ] && [ "$now" != "$first" ]; then reloaded=$now; break; fi
    sleep 0.5
done
check "the data source reloaded the plug-in (a new dialog)" [ -n "$reloaded" ]
check "the reloaded plug-in marks the easy interface again (UI version=0)" [ "$(ini 'Kelmora Scanner' 'UI version')" = 0 ]
sleep 2
rest_mouse
sleep 0.5
shot reloaded

# COLOR, then PRESCAN: the page appears in the pane.
click_control 1113
sleep 1
rm -f "$windows/kmpre.bmp"
click_control 1016
wait_for_file "$windows/kmpre.bmp" 30 || true
sleep 3
rest_mouse
sleep 0.5
shot prescan
check "PRESCAN wrote the prescan file" [ -s "$windows/kmpre.bmp" ]

# AUTOSIZE: the frame goes round the document.
click_control 1102
sleep 2
rest_mouse
sleep 0.5
shot autosize

# A resolution typed into the number edit.
click_control 106
xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 150 200
sleep 0.5
rest_mouse
sleep 1.5
shot resolution-typed
resolution=$(probe value 106)
check "the typed resolution is 200 (edit shows $resolution)" [ "$resolution" = 200 ]

# The resolution slider: a click right of the thumb steps 50 dpi.
point=$(probe at 1000 0.75 0.5)
# shellcheck disable=SC2086
click 1 $point
sleep 0.5
rest_mouse
sleep 1.5
shot slider-moved
resolution=$(probe value 106)
check "the slider stepped the resolution to 250 (edit shows $resolution)" [ "$resolution" = 250 ]

# SCAN: the framed document comes to twscan as a BMP.
click_control 1015
sleep 1.5
shot scan
for i in $(seq 1 600); do kill -0 $twscan 2>/dev/null || break; sleep 0.1; done
wait $twscan || true
cat "$out/twscan1.out"
line=$(grep '^image 1:' "$out/twscan1.out" || true)
size=$(printf '%s' "$line" | sed -n 's/^image 1: \([0-9]*\)x\([0-9]*\),.*/\1 \2/p')
cx=$(ini 1 Cx)
cy=$(ini 1 Cy)
dpi=$(ini 1 Resolution)
echo "stored frame: Cx=$cx Cy=$cy at $dpi dpi; image: $size"
check "SCAN delivered an image" [ -n "$size" ] && [ -s "$out/scan1.bmp" ]
if [ -n "$size" ] && [ -n "$cx" ] && [ -n "$cy" ] && [ -n "$dpi" ]; then
    set -- $size
    ew=$((cx * dpi / 300))
    eh=$((cy * dpi / 300))
    # The data source cuts a line down to its pixel multiple (32 at most
    # for this transfer); the lines are the frame's.
    check "the image (${1}x$2) has the frame's size at $dpi dpi (${ew}x$eh; width cut to a multiple of 32 at most)" \
        [ $(( $1 <= ew && ew - $1 < 32 && ($2 - eh) * ($2 - eh) <= 1 )) = 1 ]
    check "the image is in colour" [ "$(printf '%s' "$line" | sed -n 's/.*, \([0-9]*\) bits,.*/\1/p')" = 24 ]
    check "Auto Size framed less than the whole bed" [ "$cx" -lt 2550 ] && [ "$cy" -lt 3508 ]
    check "the resolution stored is the slider's 250" [ "$dpi" = 250 ]
fi
check "AutoSize is remembered for the next time" [ "$(ini 'Kelmora Scanner' AutoSize)" = 1 ]
convert "$out/scan1.bmp" "$out/scan1.png" 2>/dev/null || true

# Session 2: EXIT closes the source.
"$WINE" "$bin/twscan.exe" --ui --timeout 120 --out "$(to_windows_path "$out/exit%d.bmp")" \
    --log "$(to_windows_path "$out/session2.log")" > "$out/twscan2.out" 2> "$out/twscan2.err" &
twscan=$!
probe wait 90 >/dev/null || echo "FAILED: no second dialog"
sleep 2
rest_mouse
sleep 0.5
shot second-session

# The GAMMA balloon shows while the mouse rests on the button; with the gamma
# dialog open, none shows for the controls of the dialog under it.
# shellcheck disable=SC2046
set -- $(probe where 1326)
xdotool mousemove "$1" "$2"
for i in $(seq 1 30); do probe_ok shown 1020 && break; sleep 0.1; done
shot gamma-balloon
check "a balloon shows while the mouse rests on GAMMA" probe_ok shown 1020
xdotool click 1
sleep 1
# shellcheck disable=SC2046
set -- $(probe where 1016)
xdotool mousemove "$1" "$2"
sleep 2.5
shot gamma-dialog
check "the gamma dialog holds the dialog" not probe_ok enabled 0
check "no balloon while the gamma dialog is open" not probe_ok shown 1020
xdotool key Escape
sleep 0.5
rest_mouse
click_control 1014
for i in $(seq 1 300); do kill -0 $twscan 2>/dev/null || break; sleep 0.1; done
exit_status=0
wait $twscan || exit_status=$?
sleep 0.5
shot after-exit
tr -d '\r' < "$out/session2.log" > "$out/session2.txt" 2>/dev/null || true
check "EXIT asked the application to close the source" grep -q "MSG_CLOSEDSREQ" "$out/session2.txt"
check "the application closed the source" grep -q "DAT_IDENTITY MSG_CLOSEDS -> TWRC_SUCCESS" "$out/session2.txt"
check "no image after EXIT (twscan exit status $exit_status)" [ "$exit_status" = 1 ]

echo "ui-scenario: $failures check(s) failed"
[ "$failures" = 0 ]
