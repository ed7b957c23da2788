#!/bin/sh
# Installs the scanner driver of one build into a Wine prefix, creating the
# prefix when it is missing: the files of installer/layout.txt, laid out as
# the installer lays them out under Wine. BIN_DIR is the bin/ folder of the
# i686 or the x86_64 build; both can be installed into one 64-bit prefix,
# side by side, as the installer does on 64-bit Windows. Copies whatever of
# the built files exist now; running it again brings the prefix up to date.
# The user's kmscan32.ini is never touched, nor a vscanner.ini already
# there, nor anything of the other architecture.
# Usage: tools/wine-install.sh PREFIX BIN_DIR
set -eu
[ $# -eq 2 ] || { echo "usage: $0 PREFIX BIN_DIR" >&2; exit 2; }
prefix=$1
bin=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
resources="$here/../resources"
layout="$here/../installer/layout.txt"
[ -d "$bin" ] || { echo "$0: no folder $bin" >&2; exit 1; }

arch=""
for probe in km7d32.ds twscan.exe; do
    [ -f "$bin/$probe" ] && arch=$(module_arch "$bin/$probe") && [ -n "$arch" ] && break
done
[ -n "$arch" ] || { echo "$0: $bin holds no build (no km7d32.ds, no twscan.exe)" >&2; exit 1; }
sh "$here/wine-prefix.sh" "$prefix" "$(arch_prefix "$arch")"
if [ "$arch" = x86_64 ] && [ "$(prefix_arch "$prefix")" = win32 ]; then
    echo "$0: $prefix is a 32-bit prefix: it cannot hold the 64-bit build" >&2
    exit 1
fi
windows="$prefix/drive_c/windows"

# Wine's source manager finds a source only as sane.ds (or gphoto2.ds) in
# twain_32 (32-bit) or twain_64 (64-bit); the driver, the dialog and its
# support library live in the same folder, which 7d32.ini names as PATH
# (PATH64 for the 64-bit build). The companion program sits in the driver
# folder as the source rewrites it: \twain_64\ becomes \TWAIN_32_64\,
# \twain_32\ stays. The libraries that exist in both architectures under one
# name go to the Windows directory (32-bit) or the 64-bit system folder.
if [ "$arch" = i686 ]; then
    twain="$windows/twain_32"
    companion="$windows/twain_32"
    library="$windows"
else
    twain="$windows/twain_64"
    companion="$windows/TWAIN_32_64"
    library="$windows/system32"
fi
mkdir -p "$twain" "$companion"

missing=""
# Built files are copied; text files get Windows line ends. Each lands under
# a temporary name first, so a failed copy leaves the old file whole.
place() { # FROM SOURCE TARGET
    case $1 in
        text) sed 's/\r*$/\r/' "$2" > "$3.new" ;;
        *) cp -f "$2" "$3.new" ;;
    esac
    mv -f "$3.new" "$3"
}

while read -r name target from to when; do
    case $name in ''|'#'*) continue ;; esac
    case $to in
        source) destination="$twain/sane.ds" ;;
        driver) destination="$twain/$name" ;;
        companion) destination="$companion/$name" ;;
        library) destination="$library/$name" ;;
        windows) destination="$windows/$name" ;;
        *) echo "$0: $layout: unknown place $to for $name" >&2; exit 1 ;;
    esac
    case $from in
        bin) origin="$bin/$name" ;;
        text) origin="$resources/$name" ;;
        *) echo "$0: $layout: unknown origin $from for $name" >&2; exit 1 ;;
    esac
    if [ ! -f "$origin" ]; then
        missing="$missing $name"
    elif [ "$when" = always ] || [ ! -f "$destination" ]; then
        place "$from" "$origin" "$destination"
    fi
done < "$layout"

# An earlier version of this script copied the 64-bit manager over the
# Windows directory's TWAIN_32.DLL, which in a prefix with 32-bit programs
# is theirs: Wine puts the system's 32-bit one back.
if [ -d "$windows/syswow64" ] && [ "$(module_arch "$windows/twain_32.dll")" = x86_64 ]; then
    rm -f "$windows/twain_32.dll"
    (wine_environment "$prefix" &&
        DISPLAY= "$(wine_loader "$prefix")" wineboot -u >/dev/null 2>&1 &&
        "$(wine_server)" -w) || true
fi

[ -z "$missing" ] || echo "not built yet, not installed:$missing"
exit 0
