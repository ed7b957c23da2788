# Sourced by the project's scripts (". tools/wine-env.sh"): where Wine's
# programs are, which loader runs a prefix, the environment its programs run
# in, and what a build or a file is. Defines functions and the variable
# wine_dir; changes nothing else. The scripts that put windows on a virtual
# X server take the rest from screen-env.sh, which sources this file.

wine_dir=/usr/lib/wine

# The architecture a prefix of the project was made for: win32 for a 32-bit
# prefix (32-bit Windows), win64 otherwise (64-bit Windows; with Wine's
# 32-bit half installed it runs 32-bit programs too, as 64-bit Windows does).
prefix_arch() { # PREFIX
    if [ -f "$1/.tovrin-prefix" ] && [ "$(cat "$1/.tovrin-prefix")" = win32 ]; then
        echo win32
    else
        echo win64
    fi
}

# The loader that runs programs in a prefix of ARCH: the 32-bit one for a
# 32-bit prefix; the 64-bit one otherwise, which starts 32-bit programs
# through the 32-bit loader where Wine's 32-bit half is installed.
arch_loader() { # ARCH
    if [ "$1" = win32 ]; then
        echo "$wine_dir/wine"
    else
        echo "$wine_dir/wine64"
    fi
}
wine_loader() { # PREFIX
    arch_loader "$(prefix_arch "$1")"
}

# The Wine server (one serves prefixes of both architectures).
wine_server() {
    if [ -x "$wine_dir/wineserver64" ]; then
        echo "$wine_dir/wineserver64"
    else
        echo "$wine_dir/wineserver32"
    fi
}

# PREFIX exported as the prefix of the Wine programs that follow, with no
# debug output and no Mono or Gecko installers (the project needs neither).
wine_environment() { # PREFIX
    WINEPREFIX=$(cd "$1" && pwd)
    export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
}

# Stops the prefix's server, if one runs.
stop_wine_server() { # PREFIX
    [ -d "$1" ] || return 0
    WINEPREFIX=$(cd "$1" && pwd) "$(wine_server)" -k 2>/dev/null || true
}

# i686 or x86_64: the architecture of a Windows module, read from its PE
# header; nothing for a file that is no Windows module.
module_arch() { # FILE
    offset=$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ')
    [ -n "$offset" ] || return 0
    machine=$(od -An -tx2 -j$((offset + 4)) -N2 "$1" 2>/dev/null | tr -d ' ')
    case $machine in
        014c) echo i686 ;;
        8664) echo x86_64 ;;
    esac
}

# The prefix architecture that a build of ARCH (i686 or x86_64) is tested in.
arch_prefix() { # ARCH
    case $1 in
        i686) echo win32 ;;
        *) echo win64 ;;
    esac
}

# A path of this machine as Windows programs see it (the whole file system
# is drive Z:); Windows paths pass as they are.
to_windows_path() { # PATH
    case $1 in
        [A-Za-z]:*|\\*) printf '%s' "$1"; return ;;
        /*) set -- "$1" ;;
        *) set -- "$PWD/$1" ;;
    esac
    printf 'Z:%s' "$(printf '%s' "$1" | sed 's|/|\\|g')"
}
