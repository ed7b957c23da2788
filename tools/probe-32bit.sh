#!/bin/sh
# Can this machine run the 32-bit build? Exit status 0 when it can; else 1,
# with the reason on stdout. Without --wine it asks only whether the kernel
# runs 32-bit programs (some machines of the project's kind cannot: "Exec
# format error"); with --wine, also whether Wine's 32-bit half is installed.
# Usage: tools/probe-32bit.sh [--wine]
set -u
. "$(dirname "$0")/wine-env.sh"
probe=$(mktemp "${TMPDIR:-/tmp}/probe32.XXXXXX") || exit 1
trap 'rm -f "$probe"' EXIT
# The smallest 32-bit x86 Linux program: one ELF header, one program header
# and exit(0) through int 0x80.
printf '\177\105\114\106\001\001\001\000\000\000\000\000\000\000\000\000\002\000\003\000\001\000\000\000\124\200\004\010\064\000\000\000\000\000\000\000\000\000\000\000\064\000\040\000\001\000\050\000\000\000\000\000\001\000\000\000\000\000\000\000\000\200\004\010\000\200\004\010\135\000\000\000\135\000\000\000\005\000\000\000\000\020\000\000\270\001\000\000\000\061\333\315\200' > "$probe"
chmod +x "$probe"
if ! "$probe" 2>/dev/null; then
    echo "this machine cannot run 32-bit programs"
    exit 1
fi
if [ "${1:-}" = --wine ] && [ ! -x "$(arch_loader win32)" ]; then
    echo "Wine's 32-bit half is not installed (sh tools/setup.sh installs it)"
    exit 1
fi
exit 0
