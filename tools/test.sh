#!/bin/sh
# The test command: set-up, both builds, and the tests of both: the 64-bit
# build under wine64 (in 64-bit prefixes, which run 32-bit programs too, as
# 64-bit Windows does), the 32-bit build under Wine's 32-bit half in 32-bit
# prefixes where the machine runs 32-bit programs (elsewhere only its
# exports and links are checked, and the summary says so). The i686 build
# comes second: its installer holds the x86_64 build too.
set -eu
cd "$(dirname "$0")/.."
sh tools/setup.sh
cmake --preset x86_64
cmake --build --preset x86_64
cmake --preset i686
cmake --build --preset i686
status=0
ctest --preset x86_64 || status=1
ctest --preset i686 || status=1
# The README's main command as a newcomer runs it, for each build that runs here.
for arch in x86_64 i686; do
    if [ "$arch" = i686 ] && ! sh tools/probe-32bit.sh --wine >/dev/null; then
        continue
    fi
    rm -f "build/$arch/main-job1.bmp"
    if sh tools/scan.sh --arch "$arch" --out "build/$arch/main-job%d.bmp" > "build/$arch/main-job.txt" 2>&1 &&
        [ -s "build/$arch/main-job1.bmp" ]; then
        echo "test.sh: the main command scanned a page with the $arch build"
    else
        echo "test.sh: the main command failed with the $arch build (build/$arch/main-job.txt)"
        status=1
    fi
done
if reason=$(sh tools/probe-32bit.sh --wine); then
    echo "test.sh: both architectures tested"
else
    echo "test.sh: the 64-bit build tested; the 32-bit build not run: $reason"
fi
exit $status
