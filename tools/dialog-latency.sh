#!/bin/sh
# Latency benchmark of the scanning dialog under Xvfb with real input: how
# long the dialog takes to open, PRESCAN to show the picture, AUTOSIZE to
# frame it, a drag step, SCAN to deliver the file, EXIT to close, and the
# user-level switch to show the new dialog. The figures come from twscan's
# triplet log with --times (the time spent inside each call, to the tenth
# of a millisecond), not from watching the screen. It runs twice: in a Wine
# virtual desktop, as on a desktop with a window manager, and on the bare X
# server without one, where Wine itself waits for the window manager when a
# captioned window is hidden. Prints milliseconds; asserts nothing.
# Usage: tools/dialog-latency.sh [--arch i686|x86_64] [OUTPUT_FOLDER]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/screen-env.sh"
screen_paths latency-prefix dialog-latency "$@"

if [ "${TOVRIN_UI_INNER:-}" != 1 ]; then
    need_screen_tools
    screen_prefix "$prefix"
    windows=$prefix/drive_c/windows
    fresh_output
    echo "dialog latency, $arch build, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) CPU(s): milliseconds"
    for desktop in virtual bare; do
        virtual_desktop "$([ $desktop = virtual ] && echo on || echo off)"
        rm -f "$windows/kmpre.bmp" "$windows/kmscan32.ini"
        printf '[Scanner]\r\nType=128\r\n' > "$windows/vscanner.ini"
        mkdir -p "$out/$desktop"
        run_on_screen --arch "$arch" "$out/$desktop" || echo "$desktop: the run did not finish"
        stop_wine_server "$prefix"
    done
    virtual_desktop off
    stop_wine_server "$prefix"
    rm -f "$windows/vscanner.ini"
    exit 0
fi

# ---- inside the X server ---------------------------------------------------
windows=$WINEPREFIX/drive_c/windows
desktop=$(basename "$out")

lines() { wc -l < "$log" | tr -d ' '; }
# The lines of the log after line $1: "duration end triplet...".
since() {
    tr -d '\r' < "$log" | tail -n +"$(($1 + 1))" |
        sed -n 's/^\(.*\) \[\([0-9.]*\) ms, at \([0-9.]*\) ms\]$/\2 \3 \1/p'
}
longest() { since "$1" | awk 'BEGIN { m = 0 } $1 > m { m = $1 } END { printf "%.1f", m }'; }
duration_of() { # duration_of FROM PATTERN: the first matching call's duration
    since "$1" | grep -m1 "$2" | awk '{ printf "%.1f", $1 }'
}
end_of() { since "$1" | grep -m1 "$2" | awk '{ print $2 }'; }
report() { printf '%-12s %-46s %8s\n' "$desktop" "$1" "$2"; }
session() { # session NAME
    log=$out/$1.log
    start_session "$1" --timeout 120 --times || { echo "$desktop: no dialog appeared"; exit 1; }
    # The dialog shows before MSG_ENABLEDS returns (the source's logo goes
    # after it): the figures start once that call is in the log.
    for i in $(seq 1 300); do grep -q 'MSG_ENABLEDS' "$log" 2>/dev/null && break; sleep 0.1; done
    sleep 2
    xdotool mousemove 1 1
}
finish() { session_ended 30 || true; }

# Session 1: open, PRESCAN, AUTOSIZE, a drag, SCAN.
session scan
report "dialog open (MSG_ENABLEDS)" "$(duration_of 0 'MSG_ENABLEDS')"
mark=$(lines)
click_control 1016
for i in $(seq 1 100); do [ -s "$windows/kmpre.bmp" ] && break; sleep 0.1; done
sleep 2
report "PRESCAN to picture (longest call)" "$(longest "$mark")"
mark=$(lines)
click_control 1102
sleep 2
report "AUTOSIZE to frame (longest call)" "$(longest "$mark")"
point=$(probe at 1019 0.5 0.5)
set -- $point
mark=$(lines)
xdotool mousemove "$1" "$2" mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10; do xdotool mousemove "$(($1 + step * 3))" "$(($2 + step * 2))"; sleep 0.05; done
xdotool mouseup 1
sleep 1
report "drag step (longest call of a ten-step drag)" "$(longest "$mark")"
mark=$(lines)
click_control 1015
finish
ready=$(end_of "$mark" 'MSG_XFERREADY')
delivered=$(end_of "$mark" 'MSG_ENDXFER')
report "SCAN to file (MSG_XFERREADY to MSG_ENDXFER)" "$(awk -v a="$ready" -v b="$delivered" 'BEGIN { printf "%.1f", b - a }')"
report "close after the image (MSG_DISABLEDS)" "$(duration_of "$mark" 'MSG_DISABLEDS')"

# Session 2: EXIT.
session exit
mark=$(lines)
click_control 1014
finish
request=$(end_of "$mark" 'MSG_CLOSEDSREQ')
closed=$(end_of "$mark" 'MSG_CLOSEDS ')
# EXIT destroys the dialog inside the call that carries the click, then asks
# the application to close the source.
report "EXIT: the click's call (the dialog destroyed)" "$(since "$mark" | sed '/MSG_CLOSEDSREQ/q' |
    awk 'BEGIN { m = 0 } $1 > m { m = $1 } END { printf "%.1f", m }')"
report "  then request to MSG_CLOSEDS" "$(awk -v a="$request" -v b="$closed" 'BEGIN { printf "%.1f", b - a }')"

# Session 3: the user-level switch (USER's menu, EXPERT, OK): the old
# dialog goes and the new one comes inside the source's own calls.
session switch
first=$(probe wait 1)
click_control 1006 3
sleep 1
xdotool key Up Return
probe box 10 >/dev/null || true
point=$(probe boxbutton 1)
mark=$(lines)
set -- $point
xdotool mousemove "$1" "$2" click 1
for i in $(seq 1 100); do
    now=$(probe wait 1) || now=""
    [ -n "$now" ] && [ "$now" != "$first" ] && break
    sleep 0.2
done
sleep 1
busy=$(since "$mark" | awk '$1 > 1 { s += $1 } END { printf "%.1f", s }')
report "user-level switch (calls over 1 ms, summed)" "$busy"
report "  longest of them" "$(longest "$mark")"
click_control 1014
finish
