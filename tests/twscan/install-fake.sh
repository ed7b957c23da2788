#!/bin/sh
# Prepares the Wine prefix of twscan's own tests: the fake source installed
# where Wine's source manager looks for sources of the build's architecture.
# Usage: tests/twscan/install-fake.sh PREFIX BIN_DIR
set -eu
[ $# -eq 2 ] || { echo "usage: $0 PREFIX BIN_DIR" >&2; exit 2; }
tools="$(dirname "$0")/../../tools"
. "$tools/wine-env.sh"
arch=$(module_arch "$2/fakesource.ds")
sh "$tools/wine-prefix.sh" "$1" "$(arch_prefix "$arch")"
windows="$1/drive_c/windows"
twain="$windows/twain_64"
[ "$arch" = i686 ] && twain="$windows/twain_32"
mkdir -p "$twain"
cp -f "$2/fakesource.ds" "$twain/sane.ds"
rm -f "$windows/fakesource.ini" "$windows/fakesource.log"
