#!/bin/sh
# The main command: sets up a new machine, builds the 64-bit driver (none
# of the tests), installs it into a Wine prefix of its own and scans the
# virtual scanner's built-in page into a BMP file (scan1.bmp in the current folder unless
# --out says otherwise). Options are twscan's; they come after the defaults
# used here (--source Tovrin --xfer memory --pixel rgb --dpi 150), so any of them can be
# changed. Paths given to --out and --log are the caller's paths.
# With --ui the scanning dialog opens on the person's X display (DISPLAY)
# through Wine's X11 driver, in a prefix of its own (scan-ui-prefix; the
# other prefixes use the null driver), and message boxes wait for the person.
# Usage: tools/scan.sh [twscan options]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
prefix="$root/build/x86_64/scan-prefix"
bin="$root/build/x86_64/bin"
ui=0
for arg in "$@"; do
    [ "$arg" = --ui ] && ui=1
done
if [ "$ui" = 1 ]; then
    prefix="$root/build/x86_64/scan-ui-prefix"
    [ -n "${DISPLAY:-}" ] || { echo "$0: --ui needs an X display (DISPLAY is not set)" >&2; exit 1; }
fi

# A path of the caller as the Windows programs in the prefix see it: the
# whole file system is drive Z:. Windows paths pass as they are.
to_windows() {
    case $1 in
        [A-Za-z]:*|\\*) printf '%s' "$1"; return ;;
        /*) path=$1 ;;
        *) path="$PWD/$1" ;;
    esac
    printf 'Z:%s' "$(printf '%s' "$path" | sed 's|/|\\|g')"
}

# And back, for the message that tells where the image is.
to_unix() {
    case $1 in
        [Zz]:*) printf '%s' "${1#??}" | sed 's|\\|/|g' ;;
        [Cc]:*) printf '%s/drive_c%s' "$prefix" "$(printf '%s' "${1#??}" | sed 's|\\|/|g')" ;;
        *) printf '%s' "$1" ;;
    esac
}

# Rebuild the arguments with the caller's paths translated.
count=$#
i=0
while [ "$i" -lt "$count" ]; do
    arg=$1
    shift
    i=$((i + 1))
    case $arg in
        --out|--log)
            if [ "$i" -lt "$count" ]; then
                value=$1
                shift
                i=$((i + 1))
                set -- "$@" "$arg" "$(to_windows "$value")"
            else
                set -- "$@" "$arg"
            fi
            ;;
        --out=*|--log=*)
            set -- "$@" "${arg%%=*}" "$(to_windows "${arg#*=}")"
            ;;
        *)
            set -- "$@" "$arg"
            ;;
    esac
done

sh "$root/tools/setup.sh"
# Only what the scan installs and runs (the scan_targets list in
# CMakeLists.txt); the test command builds the rest.
(cd "$root" && cmake --preset x86_64 >/dev/null && cmake --build --preset x86_64 --target scan_targets)
if [ "$ui" = 1 ]; then
    sh "$root/tools/wine-install-x11.sh" "$prefix" "$bin"
    echo "scan.sh: the dialog opens on $DISPLAY; PRESCAN, frame the document, SCAN (EXIT to stop)"
else
    sh "$root/tools/wine-install.sh" "$prefix" "$bin"
fi

stop_server() {
    WINEPREFIX="$prefix" /usr/lib/wine/wineserver64 -k 2>/dev/null || true
}
trap stop_server EXIT

output="$root/build/x86_64/scan-output.txt"
status=0
if [ "$ui" = 1 ]; then
    # A person takes their time: an hour before twscan gives up.
    WINEPREFIX="$prefix" WINEDEBUG=-all /usr/lib/wine/wine64 "$bin/twscan.exe" --xfer memory --pixel rgb \
        --dpi 150 --source Tovrin --timeout 3600 --out "$(to_windows scan%d.bmp)" "$@" > "$output" || status=$?
else
    sh "$root/tools/wine-run.sh" "$prefix" "$bin/twscan.exe" --dismiss --xfer memory --pixel rgb --dpi 150 \
        --source Tovrin --out "$(to_windows scan%d.bmp)" "$@" > "$output" || status=$?
fi
cat "$output"
sed -n 's/^image [0-9]*: [0-9]*x[0-9]*, [0-9]* bits, //p' "$output" | while IFS= read -r file; do
    echo "scan.sh: saved $(to_unix "$file")"
done
exit $status
