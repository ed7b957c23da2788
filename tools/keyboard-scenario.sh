#!/bin/sh
# A person at the scanning dialog with the keyboard alone, under Xvfb with
# Wine's X11 driver and real key events (xdotool): Tab goes round every stop
# (a screenshot of the focus on each); then a whole scan: GRAY with Space, a
# resolution typed, the A5 tab pressed with Enter, the frame moved and
# resized with the arrows in the pane, SCAN with Enter; a second session
# ends with EXIT pressed with Enter; a third with the sheet feeder shows the
# calibration prompt, during which the dialog takes no input. uiprobe.exe
# only reports where the focus is; every action is a key.
# Usage: tools/keyboard-scenario.sh [--arch i686|x86_64] [OUTPUT_FOLDER]
#   --arch         the build (x86_64; i686 runs in a 32-bit prefix)
#   OUTPUT_FOLDER  screenshots and files (build/ARCH/keyboard-scenario)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/screen-env.sh"
screen_paths keyboard-prefix keyboard-scenario "$@"

if [ "${TOVRIN_UI_INNER:-}" != 1 ]; then
    need_screen_tools import
    screen_prefix "$prefix"
    windows=$prefix/drive_c/windows
    rm -f "$windows/kmpre.bmp" "$windows/vscanner.ini"
    printf '[Scanner]\r\nType=128\r\n' > "$windows/vscanner.ini"
    printf '[Kelmora Scanner]\r\nAutoSize=0\r\n[1]\r\nResolution=150\r\nImage Type=3\r\n' > "$windows/kmscan32.ini"
    fresh_output
    finish_on_screen keyboard-scenario --arch "$arch" "$out"
fi

# ---- inside the X server ---------------------------------------------------
windows=$WINEPREFIX/drive_c/windows

dialog_enabled() { probe_ok enabled 0; }
key() { xdotool key --delay 120 "$@"; sleep 0.3; }
focus() { probe focus 0 || echo none; }
# Tab until control ID has the focus (a person counting stops).
tab_to() { # tab_to ID
    i=0
    while [ "$(focus)" != "$1" ] && [ $i -lt 40 ]; do key Tab; i=$((i + 1)); done
    [ "$(focus)" = "$1" ]
}
session() { # session NAME
    start_session "$1" || { echo "FAILED: no dialog appeared"; cat "$out/$1.err"; exit 1; }
    sleep 2
    xdotool mousemove 1 1
}

# Session 1: the round of Tab stops, then a scan with the keys alone.
session scan
shot dialog
check "the dialog opens with the keyboard focus on one of its controls ($(focus))" [ "$(focus)" != none ]

first=$(focus)
order=""
for i in $(seq 1 40); do
    now=$(focus)
    order="$order $now"
    shot "focus-$now"
    key Tab
    [ "$(focus)" = "$first" ] && break
done
echo "tab order:$order"
position() { printf '%s\n' $order | grep -nx "$1" | cut -d: -f1 | head -1; }
beside=$(( $(position 106) - $(position 1000) )):$(( $(position 107) - $(position 1001) )):$(( $(position 108) - $(position 1002) ))
check "each slider is followed by its number edit ($beside)" [ "$beside" = 1:1:1 ]
check "EXIT, SCAN and PRESCAN are stops in that order" \
    [ "$(position 1014)" -lt "$(position 1015)" -a "$(position 1015)" -lt "$(position 1016)" ]
check "the paper tabs are reached (A5, A4, LETTER)" \
    [ -n "$(position 1707)" -a -n "$(position 1708)" -a -n "$(position 1710)" ]
check "the pane is reached" [ -n "$(position 1019)" ]
# A focused slider has a dotted frame just outside it, gone once the focus
# moves on: the colours of the pixel row two above the resolution slider.
set -- $(probe at 1000 0 0) $(probe at 1000 1 1)
slider_left=$1 slider_top=$2 slider_right=$3
above_slider() { # SHOT: the number of colours in that row
    convert "$(ls "$out"/*-"$1".png | head -1)" \
        -crop "$((slider_right - slider_left - 8))x1+$((slider_left + 4))+$((slider_top - 2))" +repage -format '%k' info:
}
check "the focused slider shows its frame ($(above_slider focus-1000) colours)" [ "$(above_slider focus-1000)" -gt 1 ]
check "the frame goes with the focus ($(above_slider focus-106) colour)" [ "$(above_slider focus-106)" -eq 1 ]

# GRAY with Space.
tab_to 1112 && key space
# A resolution typed into its edit.
tab_to 106 && key End BackSpace BackSpace BackSpace BackSpace BackSpace && xdotool type --delay 150 200
sleep 0.5
check "the typed resolution is 200 ($(probe value 106))" [ "$(probe value 106)" = 200 ]
# The A5 tab with Enter: the frame takes the paper's size at the top left.
tab_to 1707 && key Return
shot a5-pressed
# The frame in the pane: ten pixels right and five down, then Shift makes it
# three pixels narrower and four shorter.
tab_to 1019
shot pane-focused
key ctrl+Right Right Right Right Right Down Down Down Down Down
key shift+Left shift+Left shift+Left shift+Up shift+Up shift+Up shift+Up
sleep 1.5
shot frame-moved
# SCAN with Enter.
shift_tabs=0
while [ "$(focus)" != 1015 ] && [ $shift_tabs -lt 40 ]; do key shift+Tab; shift_tabs=$((shift_tabs + 1)); done
check "Shift+Tab goes back to SCAN" [ "$(focus)" = 1015 ]
shot scan-focused
key Return
session_ended 60 || true
cat "$out/scan.out"
line=$(grep '^image 1:' "$out/scan.out" || true)
x=$(ini 1 x)
y=$(ini 1 y)
cx=$(ini 1 Cx)
cy=$(ini 1 Cy)
dpi=$(ini 1 Resolution)
printf "stored frame: x=%s y=%s Cx=%s Cy=%s at %s dpi; %s\n" "$x" "$y" "$cx" "$cy" "$dpi" "$line"
bits=$(printf '%s' "$line" | sed -n 's/.*, \([0-9]*\) bits,.*/\1/p')
check "SCAN with Enter delivered an image" [ -n "$line" -a -s "$out/scan-1.bmp" ]
check "the image is gray ($bits bits)" [ "$bits" = 8 ]
check "the resolution stored is the typed 200" [ "$dpi" = 200 ]
check "the arrows moved the A5 frame right and down (x=$x, y=$y)" [ "${x:-0}" -gt 0 -a "${y:-0}" -gt 0 ]
check "Shift with the arrows made it smaller than A5 (${cx}x$cy < 1748x2480)" \
    [ "${cx:-9999}" -lt 1748 -a "${cy:-9999}" -lt 2480 ]
size=$(printf '%s' "$line" | sed -n 's/^image 1: \([0-9]*\)x\([0-9]*\),.*/\1 \2/p')
if [ -n "$size" ] && [ -n "$cx" ] && [ -n "$cy" ]; then
    set -- $size
    ew=$((cx * dpi / 300))
    eh=$((cy * dpi / 300))
    check "the image (${1}x$2) is the frame at $dpi dpi (${ew}x$eh, width cut to a multiple of 32 at most)" \
        [ $(( $1 <= ew && ew - $1 < 32 && ($2 - eh) * ($2 - eh) <= 1 )) = 1 ]
fi
convert "$out/scan-1.bmp" "$out/scan-1.png" 2>/dev/null || true

# Session 2: EXIT with Enter.
session exit
tab_to 1014
shot exit-focused
key Return
session_ended 30 || true
tr -d '\r' < "$out/exit.log" > "$out/exit.txt" 2>/dev/null || true
check "EXIT with Enter asked the application to close the source" grep -q "MSG_CLOSEDSREQ" "$out/exit.txt"
check "no image after EXIT (twscan exit status $session_status)" [ "$session_status" = 1 ]

# Session 3: the sheet feeder, empty, with calibration on a sheet. The
# prompt has no owner, nor has the no-paper message that follows it; while
# either is up the dialog takes no input, so an Enter meant for a box cannot
# start calibration again.
printf '[Scanner]\r\nType=64\r\nOptionFlags=0x00300108\r\n' > "$windows/vscanner.ini"
session calibration
tab_to 1325
shot calibration-focused
key Return
prompt=$(probe box 10) || prompt=""
shot calibration-prompt
check "Enter on CALIBRATION shows the prompt ($prompt)" [ -n "$prompt" ]
check "the dialog takes no input while the prompt is up" not dialog_enabled
key Return
sleep 1
second=$(probe box 5) || second=""
shot no-paper
check "the empty feeder is reported next ($second)" [ "$second" != "$prompt" -a -n "$second" ]
check "the dialog takes no input while the report is up" not dialog_enabled
key Return
sleep 1
third=$(probe box 1) || third=""
shot after-boxes
check "two Enters answered the two boxes, and no box is left ($third)" [ -z "$third" ]
check "the dialog takes input again" dialog_enabled
tab_to 1014 && key Return
session_ended 30 || true
check "EXIT with Enter after the boxes closed the session" [ "$session_status" = 1 ]

echo "keyboard-scenario: $failures check(s) failed"
[ "$failures" = 0 ]
