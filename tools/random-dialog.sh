#!/bin/sh
# Seeded random input at the scanning dialog, under Xvfb with Wine's X11
# driver and real mouse and keyboard input (xdotool): clicks on the
# controls, drags in the pane, keys (Tab, Enter, Space, the arrows, Esc,
# digits), PRESCAN followed at once by Esc, the USER menu, the gamma dialog
# and the boxes answered, sessions ended and started again. A round fails on
# a crash (Wine's report of an unhandled fault), a hang (the dialog's thread
# does not answer), a window left on the screen after a session, or an image
# whose file disagrees with its header or with what twscan reported. The
# same seed gives the same input.
# Usage: tools/random-dialog.sh [--arch i686|x86_64] [--seed N] [--sessions N]
#                              [--actions N] [OUTPUT_FOLDER]
#   --arch      the build (x86_64; i686 runs in a 32-bit prefix)
#   --seed      the input's seed (the time by default; printed)
#   --sessions  twscan --ui sessions (3), --actions  inputs a session (30)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/screen-env.sh"
arch=x86_64
seed=$(date +%s)
sessions=3
actions=30
while [ $# -gt 0 ]; do
    case $1 in
        --arch) arch=$2; shift 2 ;;
        --seed) seed=$2; shift 2 ;;
        --sessions) sessions=$2; shift 2 ;;
        --actions) actions=$2; shift 2 ;;
        *) break ;;
    esac
done
screen_paths random-prefix random-dialog --arch "$arch" "$@"

if [ "${TOVRIN_UI_INNER:-}" != 1 ]; then
    need_screen_tools import python3
    screen_prefix "$prefix"
    windows=$prefix/drive_c/windows
    rm -f "$windows/kmpre.bmp" "$windows/kmscan32.ini"
    # A prescan of the whole bed takes a second: Esc can meet it under way.
    printf '[Scanner]\r\nType=160\r\nPrescanSpeed=7000\r\n' > "$windows/vscanner.ini"
    fresh_output
    echo "random-dialog: seed $seed, $sessions session(s) of $actions input(s), $arch"
    finish_on_screen "random-dialog (seed $seed)" --arch "$arch" --seed "$seed" --sessions "$sessions" \
        --actions "$actions" "$out"
fi

# ---- inside the X server ---------------------------------------------------
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
    import -window root "$out/failure-$failures.png" 2>/dev/null || true
}
# The seeded numbers, one a line: the same seed, the same input.
awk -v seed="$seed" -v n=$((sessions * actions * 4 + 100)) \
    'BEGIN { srand(seed); for (i = 0; i < n; i++) print int(rand() * 1000000) }' > "$out/numbers"
exec 3< "$out/numbers"
next_number() { read -r number <&3 || number=0; }
pick() { # pick N: a number below N into $picked
    next_number
    picked=$((number % $1))
}
nth() { # nth K WORDS...: the K-th word (from 0) into $picked
    k=$1
    shift
    shift "$k"
    picked=$1
}

buttons="1115 1109 1110 1111 1112 1113 1101 1102 1103 1104 1105 1114 1324 1106 1107 1326 1704 1705 1706 1707 1708 1710 1711 1000 1001 1002 106 107 108"
button_count=29
keys="Tab shift+Tab Return space Left Right Up Down shift+Right shift+Down ctrl+Left 5 BackSpace Home"
key_count=14

point_in_pane() { # a random point of the pane into $x $y
    pick 100
    fx=$picked
    pick 100
    point=$(probe at 1019 "0.$(printf '%02d' "$fx")" "0.$(printf '%02d' "$picked")") || return 1
    [ -n "$point" ] || return 1
    set -- $point
    x=$1
    y=$2
}
# What a person does with what pops up: a box gets Enter or Esc, the gamma
# dialog OK or Cancel, a menu Esc.
answer_popups() {
    for i in 1 2 3 4; do
        if probe_ok box 0; then
            pick 2
            if [ "$picked" = 0 ]; then xdotool key Return; else xdotool key Escape; fi
            sleep 0.5
            continue
        fi
        if [ -n "$(probe windows 0 | grep '"Set Gamma' || true)" ]; then
            pick 2
            if [ "$picked" = 0 ]; then xdotool key Return; else xdotool key Escape; fi
            sleep 0.5
            continue
        fi
        break
    done
}

act() { # one random input, told in $what
    pick 40
    kind=$picked
    if [ "$kind" -lt 16 ]; then
        pick $button_count
        nth "$picked" $buttons
        click_control "$picked"
        what="click $picked"
    elif [ "$kind" -lt 22 ]; then
        point_in_pane || return 0
        x0=$x
        y0=$y
        point_in_pane || return 0
        xdotool mousemove "$x0" "$y0" mousedown 1 mousemove $(((x0 + x) / 2)) $(((y0 + y) / 2)) \
            mousemove "$x" "$y" mouseup 1
        what="drag $x0,$y0 to $x,$y"
    elif [ "$kind" -lt 34 ]; then
        pick $key_count
        nth "$picked" $keys
        xdotool key "$picked"
        what="key $picked"
    elif [ "$kind" -lt 36 ]; then
        # PRESCAN and Esc at once, as a person who changed their mind.
        click_control 1016
        pick 3
        [ "$picked" = 0 ] || sleep "0.$picked"
        xdotool key Escape
        what="PRESCAN then Esc"
    elif [ "$kind" = 36 ]; then
        click_control 1006 3
        sleep 0.5
        pick 3
        case $picked in
            0) xdotool key Escape ;;
            *) xdotool key Up Return ;;
        esac
        what="USER menu"
    elif [ "$kind" -lt 39 ]; then
        pick 4
        nth "$picked" 1016 1016 1015 1014
        click_control "$picked"
        what="click $picked"
    else
        xdotool key Escape
        what="Esc"
    fi
    echo "  $what"
}

# Each image twscan reported: the file's header and size agree with the
# report and with each other.
check_images() { # check_images SESSION
    grep '^image ' "$out/$1.out" 2>/dev/null | tr -d '\r' | while read -r _ n size bits _ _; do
        file="$out/$1-${n%:}.bmp"
        python3 - "$file" "${size%,}" "$bits" <<'EOF' || echo "FAILED: image ${n%:} of $1: $file"
import struct, sys
path, size, bits = sys.argv[1], sys.argv[2], int(sys.argv[3])
width, height = (int(v) for v in size.split("x"))
data = open(path, "rb").read()
magic, file_size, _, _, offset = struct.unpack_from("<2sIHHI", data)
_, w, h, planes, bpp = struct.unpack_from("<IiiHH", data, 14)
stride = (w * bpp + 31) // 32 * 4
assert magic == b"BM" and planes == 1, "not a BMP"
assert (w, abs(h), bpp) == (width, height, bits), f"header {w}x{h}x{bpp}, reported {width}x{height}x{bits}"
assert file_size == len(data) and offset + stride * abs(h) <= len(data), f"{len(data)} bytes for {w}x{h}x{bpp}"
EOF
    done
}

session_index=0
while [ $session_index -lt "$sessions" ]; do
    session_index=$((session_index + 1))
    name=s$session_index
    echo "session $session_index"
    if ! start_session "$name" --timeout 240; then
        fail "session $session_index: no dialog appeared"
        kill $twscan 2>/dev/null || true
        continue
    fi
    sleep 1
    count=0
    while [ $count -lt "$actions" ] && kill -0 $twscan 2>/dev/null; do
        count=$((count + 1))
        act
        sleep 0.3
        answer_popups
        if kill -0 $twscan 2>/dev/null && ! probe_ok responsive 10; then
            fail "session $session_index: the dialog does not answer after: $what"
            break
        fi
    done
    # The end of a session as a person ends it: Esc, then EXIT.
    for i in 1 2 3; do
        kill -0 $twscan 2>/dev/null || break
        answer_popups
        xdotool key Escape
        sleep 2
    done
    if kill -0 $twscan 2>/dev/null; then
        click_control 1014
        for i in $(seq 1 100); do kill -0 $twscan 2>/dev/null || break; sleep 0.1; done
    fi
    if kill -0 $twscan 2>/dev/null; then
        fail "session $session_index: twscan still runs after Esc and EXIT"
        kill $twscan 2>/dev/null || true
    fi
    session_ended 10 || true
    tr -d '\r' < "$out/$name.out" | sed 's/^/  twscan: /'
    if grep -qiE "unhandled (page fault|exception)|^wine: unhandled|assertion failed" "$out/$name.err"; then
        fail "session $session_index crashed: $(grep -iE "unhandled|assertion" "$out/$name.err" | head -2)"
    fi
    case $session_status in
        0|1) ;;
        *) fail "session $session_index: twscan ended with status $session_status" ;;
    esac
    bad=$(check_images "$name")
    [ -z "$bad" ] || fail "$bad"
    sleep 1
    left=$(probe windows 0 || true)
    [ -z "$left" ] || fail "session $session_index left windows on the screen: $left"
done

echo "random-dialog: $failures failure(s)"
[ "$failures" = 0 ]
