#!/bin/sh
# Installs what a new Debian machine lacks to build and run the project:
# the mingw-w64 cross compilers, Wine 8 (64-bit, and its 32-bit half where
# the machine runs 32-bit programs), CMake, GoogleTest, NSIS (the
# installer), Python (the art and logo generators) and what the screenshot
# scripts need (a virtual X server, xdotool, ImageMagick's import, Wine's
# fonts).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
packages="cmake make googletest wine64 g++-mingw-w64-x86-64 g++-mingw-w64-i686 xvfb xauth python3 nsis imagemagick xdotool fonts-wine"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo

# Wine's 32-bit half runs the 32-bit build; it needs Debian's i386
# architecture and a kernel that runs 32-bit programs.
if reason=$(sh "$here/probe-32bit.sh"); then
    packages="$packages wine32:i386"
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        $sudo dpkg --add-architecture i386
    fi
else
    echo "setup: $reason: the 32-bit build is built and its exports checked, not run"
fi

missing=""
for package in $packages; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
        || missing="$missing $package"
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing
