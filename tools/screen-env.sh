# Sourced by the scripts that put windows on a virtual X server, the
# screenshot scripts and those that drive the scanning dialog with real input
# (". tools/screen-env.sh" after setting `here` to the tools folder): their
# paths, what they need, their X11 prefix, the virtual X server, and the
# helpers they share. Sources wine-env.sh.

. "$here/wine-env.sh"
root=$(cd "$here/.." && pwd)

# The build, prefix and output folder of a script from its arguments
# [--arch i686|x86_64] [OUTPUT_FOLDER]: arch, bin, prefix (build/ARCH/PREFIX)
# and out (the folder given, or build/ARCH/OUTPUT).
screen_paths() { # PREFIX OUTPUT ARGUMENTS...
    prefix_name=$1
    output_name=$2
    shift 2
    arch=x86_64
    if [ "${1:-}" = --arch ]; then
        arch=$2
        shift 2
    fi
    bin=$root/build/$arch/bin
    prefix=$root/build/$arch/$prefix_name
    out=${1:-$root/build/$arch/$output_name}
}

# The build's files and the machine's tools a script needs; exits with the
# reason when one is missing.
need_built() { # FILE...
    for file in "$@"; do
        [ -f "$bin/$file" ] || { echo "$0: build first: no $bin/$file" >&2; exit 1; }
    done
}
need_tools() { # TOOL...
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "$0: $tool is missing (sh tools/setup.sh)" >&2; exit 1; }
    done
}
# What every script that drives the dialog needs.
need_screen_tools() { # [TOOL...]: besides the build's programs, xvfb-run and xdotool
    need_built twscan.exe Simple.dll uiprobe.exe
    need_tools xvfb-run xdotool "$@"
}

# Every program of the prefix in one Wine virtual desktop ("on"), as on a
# desktop with a window manager, or each window on the bare X server
# ("off"), where Wine waits two seconds for every captioned window it hides.
virtual_desktop() { # on|off
    if [ "$1" = on ]; then
        env -u DISPLAY "$(wine_loader "$WINEPREFIX")" reg add 'HKCU\Software\Wine\Explorer' /v Desktop \
            /d Default /f >/dev/null 2>&1
        env -u DISPLAY "$(wine_loader "$WINEPREFIX")" reg add 'HKCU\Software\Wine\Explorer\Desktops' \
            /v Default /d 1000x700 /f >/dev/null 2>&1
    else
        env -u DISPLAY "$(wine_loader "$WINEPREFIX")" reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f \
            >/dev/null 2>&1 || true
    fi
    "$(wine_server)" -w
}

# The build's driver installed into PREFIX with Wine's X11 driver (the test
# prefixes have the null one), exported as the prefix of what follows.
x11_prefix() { # PREFIX
    sh "$here/wine-install-x11.sh" "$1" "$bin" >/dev/null
    wine_environment "$1"
}

# The same in a virtual desktop.
screen_prefix() { # PREFIX
    x11_prefix "$1"
    virtual_desktop on
}

# COMMAND on a virtual X server of its own, whose screen is screen_size
# (24-bit colour); its exit status is returned.
screen_size=1024x768
on_screen() { # COMMAND...
    xvfb-run -a -s "-screen 0 ${screen_size}x24" "$@"
}

# Runs the calling script again on a virtual X server, with TOVRIN_UI_INNER
# set so that it knows it is inside; its exit status is returned.
run_on_screen() { # ARGUMENTS...
    on_screen env TOVRIN_UI_INNER=1 sh "$0" "$@"
}

# twscan --ui in a Wine virtual desktop of its own (960 x 680), in the
# background with its messages in LOG; returns after SECONDS, the pointer out
# of the way so that no balloon covers the dialog.
desktop_dialog() { # LOG SECONDS
    "$(wine_loader "$WINEPREFIX")" explorer /desktop=Tovrin,960x680 "$bin/twscan.exe" --ui --dismiss \
        --timeout 120 >/dev/null 2>"$1" &
    sleep "$2"
    if command -v xdotool >/dev/null; then
        xdotool mousemove 1 1 && sleep 1
    fi
}

# An empty output folder, its absolute path in `out`.
fresh_output() {
    rm -rf "$out"
    mkdir -p "$out"
    out=$(cd "$out" && pwd)
}

# Runs the script on the virtual X server with ARGUMENTS, stops the prefix's
# server, takes the scanner's configuration back out (the person's own
# settings are what they were), says where the results are and exits with
# the run's status.
finish_on_screen() { # TITLE ARGUMENTS...
    title=$1
    shift
    status=0
    run_on_screen "$@" || status=$?
    stop_wine_server "$prefix"
    rm -f "$prefix/drive_c/windows/vscanner.ini"
    echo "$title: screenshots and files in $out"
    exit $status
}

# ---- inside the X server: `out` is the output folder ----------------------

# uiprobe's answer, with its verdict as the exit status ...
probe() {
    answer=$("$(wine_loader "$WINEPREFIX")" "$bin/uiprobe.exe" "$@" 2>/dev/null) && verdict=0 || verdict=$?
    [ -z "$answer" ] || printf '%s\n' "$answer" | tr -d '\r'
    return $verdict
}
# ... or the verdict alone.
probe_ok() { probe "$@" >/dev/null; }

failures=0
# check DESCRIPTION COMMAND...: one outcome checked and told.
check() {
    what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
not() { ! "$@"; }

step=0
# A numbered screenshot with the mouse cursor drawn in, as a person sees the
# screen.
shot() { # NAME
    step=$((step + 1))
    shot_file=$(printf '%02d-%s.png' "$step" "$1")
    import -window root "$out/$shot_file"
    if at=$(python3 "$here/cursor-picture.py" "$out/cursor.pam" 2>/dev/null); then
        convert "$out/$shot_file" "$out/cursor.pam" -geometry "$at" -composite "$out/$shot_file"
        rm -f "$out/cursor.pam"
    fi
    echo "screenshot $shot_file"
}

# A click on the middle of a control of the dialog; nothing when the dialog
# or the control is not there.
click_control() { # ID [BUTTON]
    point=$(probe where "$1") || return 0
    [ -n "$point" ] || return 0
    set -- $point "${2:-1}"
    xdotool mousemove "$1" "$2"
    sleep 0.2
    xdotool click "$3"
}

# twscan --ui in the background (its process in $twscan), its images, log
# and output as NAME-N.bmp, NAME.log, NAME.out and NAME.err in the output
# folder; returns once the dialog shows, 1 when it has not within 90 s.
start_session() { # NAME [TWSCAN OPTION...]
    name=$1
    shift
    "$(wine_loader "$WINEPREFIX")" "$bin/twscan.exe" --ui --timeout 300 \
        --out "$(to_windows_path "$out/$name-%d.bmp")" --log "$(to_windows_path "$out/$name.log")" "$@" \
        > "$out/$name.out" 2> "$out/$name.err" &
    twscan=$!
    probe_ok wait 90
}

# Waits up to SECONDS for that twscan to end, with its exit status in
# $session_status; 1 when it still runs.
session_ended() { # SECONDS
    session_status=0
    i=0
    while kill -0 $twscan 2>/dev/null && [ $i -lt $(($1 * 10)) ]; do sleep 0.1; i=$((i + 1)); done
    kill -0 $twscan 2>/dev/null && return 1
    session_status=0
    wait $twscan || session_status=$?
}

# A value of the prefix's kmscan32.ini.
ini() { # SECTION KEY
    sed -n "/^\[$1\]/,/^\[/p" "$WINEPREFIX/drive_c/windows/kmscan32.ini" | tr -d '\r' | sed -n "s/^$2=//p" |
        head -1
}
