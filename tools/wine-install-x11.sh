#!/bin/sh
# Installs the driver into a Wine prefix as tools/wine-install.sh does, then
# gives the prefix Wine's X11 driver, for windows on a screen (the install
# script chooses the null driver, which the tests use).
# Usage: tools/wine-install-x11.sh PREFIX BIN_DIR
set -eu
[ $# -eq 2 ] || { echo "usage: $0 PREFIX BIN_DIR" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
sh "$here/wine-install.sh" "$1" "$2"
wine_environment "$1"
# Without the display: a prefix started on X keeps its desktop process, and
# the wait for the server would not end.
env -u DISPLAY "$(wine_loader "$WINEPREFIX")" reg delete 'HKCU\Software\Wine\Drivers' \
    /v Graphics /f >/dev/null 2>&1 || true
"$(wine_server)" -w
