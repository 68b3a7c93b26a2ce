# Shared by the set-up commands: installing what is missing and building.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="$(nproc)"

# The Debian release this machine runs (bookworm, trixie). The package names that differ between
# releases are chosen here and nowhere else.
DEBIAN_RELEASE="$(. /etc/os-release && printf '%s' "${VERSION_CODENAME:-}")"
case "$DEBIAN_RELEASE" in
# Liberation 2: Debian 12's fonts-liberation is still the first version.
bookworm) FONT_PACKAGE=fonts-liberation2 ;;
# From Debian 13 on fonts-liberation is Liberation 2, and fonts-liberation2 only leads to it.
*) FONT_PACKAGE=fonts-liberation ;;
esac

# What the program needs to build and run; the tests add theirs.
RUN_PACKAGES=(g++ cmake make pkg-config qt6-base-dev qt6-translations-l10n libcanberra-dev libxcb1-dev sound-theme-freedesktop
    "$FONT_PACKAGE")
# The tests on Linux: GoogleTest and Google Benchmark; the package's check needs the Debian tools,
# a bare root, an X server and the desktop's MIME tools; the Wayland run weston; the runs under a
# window manager (here and under Wine) openbox, xdotool, xclip and the X tools.
LINUX_TEST_PACKAGES=("${RUN_PACKAGES[@]}" libgtest-dev libbenchmark-dev
    dpkg-dev file lintian debootstrap appstream desktop-file-utils xvfb xauth xdotool xdg-utils libglib2.0-bin
    shared-mime-info weston qt6-wayland openbox xclip x11-utils)
# The build with clang and clang-tidy: the release's own versions.
CLANG_PACKAGES=(clang clang-tidy)
# The Windows build needs the cross compiler and GoogleTest's sources; its tests Wine, NSIS for the
# installer, and osslsigncode and openssl for its signing.
WINDOWS_TEST_PACKAGES=(g++-mingw-w64-x86-64-posix googletest wine wine64 nsis osslsigncode openssl)
TEST_PACKAGES=("${LINUX_TEST_PACKAGES[@]}" "${CLANG_PACKAGES[@]}" "${WINDOWS_TEST_PACKAGES[@]}")

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

# Installs the Debian packages that are not installed yet, and nothing else.
ensure_packages() {
    local missing=()
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing ${missing[*]}"
        as_root apt-get update -qq
        # A SOURCE_DATE_EPOCH of the caller's would date the caches that the packages' triggers
        # make (fontconfig's among them) and leave them stale.
        as_root env -u SOURCE_DATE_EPOCH DEBIAN_FRONTEND=noninteractive \
            apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# build_in FOLDER [cmake options...]
build_in() {
    local folder="$1"
    shift
    cmake -S "$ROOT" -B "$ROOT/$folder" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
    cmake --build "$ROOT/$folder" -j "$JOBS"
}

# Where Qt for Windows is built and kept between runs, outside the tree.
windows_qt_cache() {
    printf '%s\n' "${ORVANTA_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvanta/qt6.8-mingw}"
}

# Prints the folder of Qt for Windows: the ready copy named by ORVANTA_QT_WINDOWS, else the shared
# one beside the clone (../shared/qt6.8-mingw, with its host tools in ../shared/qt6.8-host), else the
# cache, built there first when missing.
windows_qt() {
    local shared="$ROOT/../shared/qt6.8-mingw"
    if [ -n "${ORVANTA_QT_WINDOWS:-}" ]; then
        printf '%s\n' "$ORVANTA_QT_WINDOWS"
    elif [ -f "$shared/lib/cmake/Qt6/qt.toolchain.cmake" ]; then
        (cd "$shared" && pwd)
    else
        local cache
        cache="$(windows_qt_cache)"
        if [ ! -f "$cache/.complete" ]; then
            echo "No Qt for Windows: building it from Debian's source into $cache (about 25 minutes on 2 cores)" >&2
            "$ROOT/scripts/build-qt-windows" "$cache" >&2
        fi
        printf '%s\n' "$cache"
    fi
}

# Prints the folder of the build machine's Qt tools that Qt for Windows (given) was built with:
# ORVANTA_QT_HOST, else its sibling qt6.8-host; nothing when there is none. A copy whose library
# links were flattened into small files naming their targets (as some file copies and archives
# do) is relinked once into the cache; tools that still do not run stop the run here.
windows_qt_host() {
    local host="${ORVANTA_QT_HOST:-$(dirname "$1")/qt6.8-host}"
    [ -x "$host/libexec/rcc" ] || return 0
    if ! "$host/libexec/rcc" -v >/dev/null 2>&1; then
        local relinked
        relinked="$(dirname "$(windows_qt_cache)")/qt6.8-host-relinked"
        [ -f "$relinked/.complete" ] || relink_copy "$host" "$relinked"
        host="$relinked"
    fi
    if ! "$host/libexec/rcc" -v >/dev/null 2>&1; then
        echo "Qt's tools in $host do not run: $("$host/libexec/rcc" -v 2>&1 | head -n 1)" >&2
        echo "Name working ones with ORVANTA_QT_HOST" >&2
        return 1
    fi
    (cd "$host" && pwd)
}

# relink_copy FROM TO: copies the tree FROM to TO, turning each small file of a lib folder whose
# whole content is the name of a file beside it back into a symbolic link to that file.
relink_copy() {
    local from="$1" to="$2"
    echo "Qt's tools in $from lost their library links: relinking a copy in $to" >&2
    rm -rf "$to" && mkdir -p "$(dirname "$to")"
    cp -r "$from" "$to" && chmod -R u+w "$to"
    local file target
    while IFS= read -r -d '' file; do
        target="$(head -c 256 "$file" | tr -d '\0')"
        if [[ "$target" =~ ^[A-Za-z0-9._+-]+$ ]] && [ -e "$(dirname "$file")/$target" ]; then
            ln -sfn "$target" "$file"
        fi
    done < <(find "$to" -path '*/lib/*' -type f -size -256c -print0)
    touch "$to/.complete"
}
