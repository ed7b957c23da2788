#!/bin/sh
# Makes the installer tests' Wine prefix anew: nothing of an earlier run,
# no driver installed, as on a machine that never had it. ARCH as for
# tools/wine-prefix.sh.
# Usage: tests/installer/fresh-prefix.sh PREFIX [ARCH]
set -eu
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 PREFIX [win64|win32]" >&2; exit 2; }
tools="$(dirname "$0")/../../tools"
. "$tools/wine-env.sh"
if [ -d "$1" ]; then
    stop_wine_server "$1"
    WINEPREFIX=$(cd "$1" && pwd) "$(wine_server)" -w 2>/dev/null || true
    rm -rf "$1"
fi
sh "$tools/wine-prefix.sh" "$1" "${2:-win64}"
