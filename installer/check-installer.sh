#!/bin/sh
# Checks the built installer without running it: a 32-bit Windows program,
# whose version resource names the product, the company and the version,
# and whose file list (the generated layout.nsh) holds every file of
# installer/layout.txt except those not built yet: a file both
# architectures share once, every other file once for each architecture.
# Usage: installer/check-installer.sh OBJDUMP SETUP VERSION LAYOUT_NSH [NOT_YET...]
set -eu
[ $# -ge 4 ] || { echo "usage: $0 OBJDUMP SETUP VERSION LAYOUT_NSH [NOT_YET...]" >&2; exit 2; }
objdump=$1 setup=$2 version=$3 nsh=$4
shift 4
here=$(dirname "$0")
status=0
fail() { echo "$setup: $*" >&2; status=1; }

[ -f "$setup" ] || { echo "$setup: missing" >&2; exit 1; }
"$objdump" -f "$setup" | grep -q "file format pei-i386" || fail "not a 32-bit Windows program"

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
    # Installed copies; the uninstaller's own copy for comparing is not one.
    copies=$(grep "^  File .*[/\\]$name\"\$" "$nsh" | grep -vc PLUGINSDIR || true)
    case $to in
        windows) expected=1 ;;
        *) expected=2 ;;
    esac
    [ "$copies" -eq "$expected" ] || fail "$name is installed $copies times, not $expected"
done < "$here/layout.txt"
exit $status
