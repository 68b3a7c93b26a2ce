# Shared by the set-up commands: installing what is missing and building.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="$(nproc)"

# What the program needs to build and run; the tests add theirs.
RUN_PACKAGES=(g++ cmake make pkg-config qt6-base-dev qt6-translations-l10n libcanberra-dev sound-theme-freedesktop
    fonts-liberation2)
# The Windows build needs the cross compiler and GoogleTest's sources; its tests Wine, NSIS for the
# installer, and openbox and xclip for the installed program's run; the package's check needs the
# Debian tools, an X server and the desktop's MIME tools.
TEST_PACKAGES=("${RUN_PACKAGES[@]}" libgtest-dev libbenchmark-dev
    dpkg-dev file lintian debootstrap appstream desktop-file-utils xvfb xdotool xdg-utils libglib2.0-bin
    shared-mime-info weston qt6-wayland
    g++-mingw-w64-x86-64-posix googletest wine wine64 nsis openbox xclip x11-utils qt6-translations-l10n)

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
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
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
    printf '%s\n' "${ORVANTA_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvanta/qt6-mingw-6.4.2}"
}

# Prints the folder of Qt for Windows: the ready copy named by ORVANTA_QT_WINDOWS, else the shared
# one beside the clone (../shared/qt6-mingw), else the cache, built there first when missing.
windows_qt() {
    local shared="$ROOT/../shared/qt6-mingw"
    if [ -n "${ORVANTA_QT_WINDOWS:-}" ]; then
        printf '%s\n' "$ORVANTA_QT_WINDOWS"
    elif [ -f "$shared/lib/cmake/Qt6/qt.toolchain.cmake" ]; then
        (cd "$shared" && pwd)
    else
        local cache
        cache="$(windows_qt_cache)"
        if [ ! -f "$cache/.complete" ]; then
            echo "No Qt for Windows: building it from Debian's source into $cache (about an hour)" >&2
            "$ROOT/scripts/build-qt-windows" "$cache" >&2
        fi
        printf '%s\n' "$cache"
    fi
}
