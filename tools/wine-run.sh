#!/bin/sh
# Runs a Windows program under Wine in the given prefix, creating the prefix
# first when needed (of the architecture ARCH, see wine-prefix.sh).
# Usage: tools/wine-run.sh [--arch win64|win32] PREFIX PROGRAM [ARGS...]
set -eu
arch=win64
if [ "${1:-}" = --arch ]; then
    arch=$2
    shift 2
fi
[ $# -ge 2 ] || { echo "usage: $0 [--arch win64|win32] PREFIX PROGRAM [ARGS...]" >&2; exit 2; }
prefix=$1
shift
here=$(dirname "$0")
. "$here/wine-env.sh"
sh "$here/wine-prefix.sh" "$prefix" "$arch"
WINEPREFIX=$(cd "$prefix" && pwd)
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
unset DISPLAY
exec "$(wine_loader "$WINEPREFIX")" "$@"
