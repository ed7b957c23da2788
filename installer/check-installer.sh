#!/bin/sh
# Checks a built installer without running it: a Windows program of the
# expected architecture, whose version resource names the product, the
# company and the version, and whose file list (the generated layout.nsh)
# holds every file of installer/layout.txt except those not built yet.
# Usage: installer/check-installer.sh OBJDUMP SETUP ARCH VERSION LAYOUT_NSH [NOT_YET...]
set -eu
[ $# -ge 5 ] || { echo "usage: $0 OBJDUMP SETUP ARCH VERSION LAYOUT_NSH [NOT_YET...]" >&2; exit 2; }
objdump=$1 setup=$2 arch=$3 version=$4 nsh=$5
shift 5
here=$(dirname "$0")
status=0
fail() { echo "$setup: $*" >&2; status=1; }

[ -f "$setup" ] || { echo "$setup: missing" >&2; exit 1; }
case $arch in
    x64) machine="file format pei-x86-64" ;;
    x86) machine="file format pei-i386" ;;
    *) echo "$0: unknown architecture $arch" >&2; exit 2 ;;
esac
"$objdump" -f "$setup" | grep -q "$machine" || fail "not a $arch program"

# Version resource strings are UTF-16; look for each as such.
for text in "CompanyName Kelmora Inc." "ProductName Tovrin" "ProductVersion $version"; do
    python3 -c 'import sys
key, _, value = sys.argv[2].partition(" ")
pair = (key + "\0").encode("utf-16-le")
data = open(sys.argv[1], "rb").read()
at = data.find(pair)
sys.exit(0 if at >= 0 and value.encode("utf-16-le") in data[at:at + 200] else 1)' "$setup" "$text" \
        || fail "version resource: no $text"
done

while read -r name target from to when; do
    case $name in ''|'#'*) continue ;; esac
    skipped=0
    for left in "$@"; do [ "$left" = "$name" ] && skipped=1; done
    [ $skipped -eq 1 ] && { echo "not built yet, not in the installer: $name"; continue; }
    grep -q "[/\\]$name\"\$" "$nsh" || fail "$name is not installed"
done < "$here/layout.txt"
exit $status
