#!/bin/sh
# Makes the installer tests' Wine prefix anew: nothing of an earlier run,
# no driver installed, as on a machine that never had it.
# Usage: tests/installer/fresh-prefix.sh PREFIX
set -eu
[ $# -eq 1 ] || { echo "usage: $0 PREFIX" >&2; exit 2; }
if [ -d "$1" ]; then
    WINEPREFIX=$(cd "$1" && pwd) /usr/lib/wine/wineserver64 -k 2>/dev/null || true
    WINEPREFIX=$(cd "$1" && pwd) /usr/lib/wine/wineserver64 -w 2>/dev/null || true
    rm -rf "$1"
fi
sh "$(dirname "$0")/../../tools/wine-prefix.sh" "$1"
