#!/bin/sh
# Stops the Wine server of a prefix, if one runs.
# Usage: tools/wine-stop.sh PREFIX
set -eu
[ $# -eq 1 ] || { echo "usage: $0 PREFIX" >&2; exit 2; }
. "$(dirname "$0")/wine-env.sh"
stop_wine_server "$1"
