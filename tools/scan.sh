#!/bin/sh
# The main command: sets up a new machine, builds the driver (none of the
# tests), installs it into a Wine prefix of its own and scans the virtual
# scanner's built-in page into a BMP file (scan1.bmp in the current folder
# unless --out says otherwise). Options are twscan's; they come after the
# defaults used here (--source Tovrin --xfer memory --pixel rgb --dpi 150),
# so any of them can be changed. Paths given to --out and --log are the
# caller's paths.
# --arch i686 scans with the 32-bit build (the product's own target) and a
# 32-bit application in a 32-bit prefix; --arch x86_64 (the default) with
# the 64-bit build and a 64-bit application.
# With --ui the scanning dialog opens on the person's X display (DISPLAY)
# through Wine's X11 driver, in a prefix of its own (scan-ui-prefix; the
# other prefixes use the null driver), and message boxes wait for the person.
# Usage: tools/scan.sh [--arch i686|x86_64] [twscan options]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/wine-env.sh"
arch=x86_64
ui=0

# Rebuild the arguments: --arch is ours, the caller's paths are translated.
count=$#
i=0
while [ "$i" -lt "$count" ]; do
    arg=$1
    shift
    i=$((i + 1))
    case $arg in
        --arch|--out|--log)
            if [ "$i" -lt "$count" ]; then
                value=$1
                shift
                i=$((i + 1))
            else
                echo "$0: $arg needs a value" >&2
                exit 1
            fi
            if [ "$arg" = --arch ]; then
                arch=$value
            else
                set -- "$@" "$arg" "$(to_windows_path "$value")"
            fi
            ;;
        --arch=*) arch=${arg#*=} ;;
        --out=*|--log=*) set -- "$@" "${arg%%=*}" "$(to_windows_path "${arg#*=}")" ;;
        --ui) ui=1; set -- "$@" "$arg" ;;
        *) set -- "$@" "$arg" ;;
    esac
done
case $arch in
    i686|x86_64) ;;
    *) echo "$0: unknown architecture $arch (i686 or x86_64)" >&2; exit 1 ;;
esac

prefix="$root/build/$arch/scan-prefix"
bin="$root/build/$arch/bin"
if [ "$ui" = 1 ]; then
    prefix="$root/build/$arch/scan-ui-prefix"
    [ -n "${DISPLAY:-}" ] || { echo "$0: --ui needs an X display (DISPLAY is not set)" >&2; exit 1; }
fi

sh "$root/tools/setup.sh"
if [ "$arch" = i686 ] && ! reason=$(sh "$root/tools/probe-32bit.sh" --wine); then
    echo "$0: the 32-bit build cannot run here: $reason" >&2
    exit 1
fi
# Only what the scan installs and runs (the scan_targets list in
# CMakeLists.txt); the test command builds the rest.
(cd "$root" && cmake --preset "$arch" >/dev/null && cmake --build --preset "$arch" --target scan_targets)
if [ "$ui" = 1 ]; then
    sh "$root/tools/wine-install-x11.sh" "$prefix" "$bin"
    echo "scan.sh: the dialog opens on $DISPLAY; PRESCAN, frame the document, SCAN (EXIT to stop)"
else
    sh "$root/tools/wine-install.sh" "$prefix" "$bin"
fi

trap 'stop_wine_server "$prefix"' EXIT

output="$root/build/$arch/scan-output.txt"
status=0
if [ "$ui" = 1 ]; then
    # A person takes their time: an hour before twscan gives up.
    wine_environment "$prefix"
    "$(wine_loader "$prefix")" "$bin/twscan.exe" --xfer memory \
        --pixel rgb --dpi 150 --source Tovrin --timeout 3600 --out "$(to_windows_path scan%d.bmp)" "$@" \
        > "$output" || status=$?
else
    sh "$root/tools/wine-run.sh" --arch "$(arch_prefix "$arch")" "$prefix" "$bin/twscan.exe" --dismiss --xfer memory --pixel rgb --dpi 150 \
        --source Tovrin --out "$(to_windows_path scan%d.bmp)" "$@" > "$output" || status=$?
fi
cat "$output"
sed -n 's/^image [0-9]*: [0-9]*x[0-9]*, [0-9]* bits, //p' "$output" | while IFS= read -r file; do
    case $file in
        [Zz]:*) file=$(printf '%s' "${file#??}" | sed 's|\\|/|g') ;;
        [Cc]:*) file="$prefix/drive_c$(printf '%s' "${file#??}" | sed 's|\\|/|g')" ;;
    esac
    echo "scan.sh: saved $file"
done
exit $status
