#!/bin/sh
# Installs the scanner driver into a Wine prefix (64-bit), creating the
# prefix when it is missing: the files of installer/layout.txt, laid out as
# the installer lays them out under Wine. Copies whatever of the built files
# exist now; running it again brings the prefix up to date. The user's
# kmscan32.ini is never touched, nor a vscanner.ini already there.
# Usage: tools/wine-install.sh PREFIX BIN_DIR
set -eu
[ $# -eq 2 ] || { echo "usage: $0 PREFIX BIN_DIR" >&2; exit 2; }
prefix=$1
bin=$2
here=$(cd "$(dirname "$0")" && pwd)
resources="$here/../resources"
layout="$here/../installer/layout.txt"
[ -d "$bin" ] || { echo "$0: no folder $bin" >&2; exit 1; }

sh "$here/wine-prefix.sh" "$prefix"
windows="$prefix/drive_c/windows"
mkdir -p "$windows/twain_64" "$windows/TWAIN_32_64"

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

# Wine's source manager finds a 64-bit source only as sane.ds (or
# gphoto2.ds) in twain_64; the driver, the dialog and its support library
# live in the same folder, which 7d32.ini names as PATH. The companion
# program sits in the driver folder as the source rewrites it: \twain_64\
# becomes \TWAIN_32_64\.
while read -r name target from to when; do
    case $name in ''|'#'*) continue ;; esac
    case $to in
        source) destination="$windows/twain_64/sane.ds" ;;
        driver) destination="$windows/twain_64/$name" ;;
        companion) destination="$windows/TWAIN_32_64/$name" ;;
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

# The source loads C:\windows\TWAIN_32.DLL by path to notify the
# application; in a 64-bit prefix that needs the built-in's placeholder.
cp -f "$windows/system32/twain_32.dll" "$windows/twain_32.dll"

[ -z "$missing" ] || echo "not built yet, not installed:$missing"
exit 0
