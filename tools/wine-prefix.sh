#!/bin/sh
# Creates a Wine prefix for the project (null graphics driver, so windows,
# dialogs, timers and message loops work without a display). Harmless when
# the prefix exists. ARCH is win64 (the default: 64-bit Windows, which runs
# 32-bit programs too where Wine's 32-bit half is installed) or win32
# (32-bit Windows, for the 32-bit build).
# Usage: tools/wine-prefix.sh PREFIX [ARCH]
set -eu
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 PREFIX [win64|win32]" >&2; exit 2; }
. "$(dirname "$0")/wine-env.sh"
arch=${2:-win64}
case $arch in
    win64|win32) ;;
    *) echo "$0: unknown architecture $arch (win64 or win32)" >&2; exit 2 ;;
esac
mkdir -p "$1"
wine_environment "$1"
unset DISPLAY
# Wine's own font files (Debian's fonts-wine), where Wine looks in every
# prefix: without them it finds no "MS Sans Serif" and lays dialogs out in a
# wider fallback font, not at Windows' 6 x 13 base units.
give_fonts() {
    fonts=$WINEPREFIX/drive_c/windows/Fonts
    [ -d /usr/share/wine/fonts ] && [ -d "$fonts" ] || return 0
    for font in /usr/share/wine/fonts/*; do
        [ -e "$fonts/${font##*/}" ] || ln -s "$font" "$fonts/${font##*/}"
    done
}
if [ -f "$WINEPREFIX/.tovrin-prefix" ]; then
    [ "$(prefix_arch "$WINEPREFIX")" = "$arch" ] ||
        { echo "$0: $1 is a $(prefix_arch "$WINEPREFIX") prefix, not $arch" >&2; exit 1; }
    give_fonts
    exit 0
fi
[ "$arch" = win64 ] || [ -x "$(arch_loader win32)" ] ||
    { echo "$0: a 32-bit prefix needs Wine's 32-bit half (sh tools/setup.sh)" >&2; exit 1; }
WINEARCH=$arch "$(arch_loader "$arch")" wineboot -i >/dev/null 2>&1
"$(wine_server)" -w
give_fonts
"$(arch_loader "$arch")" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
"$(wine_server)" -w
echo "$arch" > "$WINEPREFIX/.tovrin-prefix"
