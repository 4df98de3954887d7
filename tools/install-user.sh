#!/usr/bin/env bash
# Installs Velinto for the current user, like a desktop program:
#   the program tree      ~/.local/opt/velinto/ (velinto, php/, examples/, exercises/, docs/drawing.md;
#                         tmp/ is made at run time)
#   the menu entry        ~/.local/share/applications/velinto.desktop
#   the icons             ~/.local/share/icons/hicolor/<size>/apps/velinto.{png,svg}
# It builds the program first when needed. The installation belongs to this
# user and its directory must stay writable: Velinto keeps its temporary
# files in tmp/ beside the executable.
#
# usage: tools/install-user.sh [--prefix DIR] [--build-dir DIR] [--no-build] [--uninstall]
set -euo pipefail

src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
prefix="$HOME/.local/opt/velinto"
build="$src/build"
do_build=1
uninstall=0
data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
icon_sizes=(16 22 24 32 48 64 128 256)

die() { echo "install-user: $*" >&2; exit 1; }
usage() { sed -n 's/^# \{0,1\}usage: /usage: /p' "${BASH_SOURCE[0]}"; }

while [ $# -gt 0 ]; do
  case "$1" in
    --prefix) [ $# -ge 2 ] || die "--prefix needs a directory"; prefix="$2"; shift 2 ;;
    --build-dir) [ $# -ge 2 ] || die "--build-dir needs a directory"; build="$2"; shift 2 ;;
    --no-build) do_build=0; shift ;;
    --uninstall) uninstall=1; shift ;;
    -h|--help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
done
prefix=$(realpath -m -- "$prefix")
case "$prefix" in
  /|"$HOME") die "refusing to use $prefix itself as the installation directory" ;;
esac

applications="$data_home/applications"
hicolor="$data_home/icons/hicolor"
desktop_file="$applications/velinto.desktop"

refresh_caches() {
  # Only caches that exist are refreshed: a missing one means the desktop
  # scans the directories itself.
  if [ -f "$hicolor/icon-theme.cache" ] && command -v gtk-update-icon-cache >/dev/null; then
    gtk-update-icon-cache -q -t -f "$hicolor" || true
  fi
  if [ -f "$applications/mimeinfo.cache" ] && command -v update-desktop-database >/dev/null; then
    update-desktop-database -q "$applications" || true
  fi
}

if [ "$uninstall" -eq 1 ]; then
  # Only a directory that holds a Velinto installation is removed.
  if [ -x "$prefix/velinto" ] && [ -d "$prefix/php" ]; then
    rm -rf -- "$prefix/velinto" "$prefix/php" "$prefix/tmp" "$prefix/examples" "$prefix/exercises"
    rm -f -- "$prefix/docs/drawing.md"
    rmdir -- "$prefix/docs" 2>/dev/null || true
    rmdir -- "$prefix" 2>/dev/null || echo "install-user: left $prefix (it holds other files)"
  else
    rmdir -- "$prefix" 2>/dev/null || true
  fi
  rm -f -- "$desktop_file" "$hicolor/scalable/apps/velinto.svg"
  for s in "${icon_sizes[@]}"; do rm -f -- "$hicolor/${s}x${s}/apps/velinto.png"; done
  refresh_caches
  echo "Velinto removed from $prefix"
  exit 0
fi

mkdir -p "$prefix"
command -v rsvg-convert >/dev/null || die "rsvg-convert is missing: sudo apt install librsvg2-bin"
command -v php8.2 >/dev/null ||
  echo "install-user: warning: php8.2 is missing, Run will not work: sudo apt install php8.2-cli php8.2-gd libcairo2" >&2
[ -w "$prefix" ] || die "$prefix is not writable; Velinto needs a directory of its own that you can write"

# ---------------------------------------------------------------- build
if [ "$do_build" -eq 1 ]; then
  command -v cmake >/dev/null || die "cmake is missing: sudo apt install cmake"
  if [ ! -f "$build/CMakeCache.txt" ]; then
    generator=()
    command -v ninja >/dev/null && generator=(-G Ninja)
    cmake -S "$src" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
      -DVELINTO_TESTS=OFF -DVELINTO_BENCH=OFF
  fi
  cmake --build "$build" --target velinto velinto_php velinto_data -j "$(nproc 2>/dev/null || echo 2)"
fi
[ -x "$build/dist/velinto" ] || die "no program in $build/dist: build it first, or drop --no-build"

# ---------------------------------------------------------------- the program tree
cmake --install "$build" --prefix "$prefix"

# ---------------------------------------------------------------- icons
for s in "${icon_sizes[@]}"; do
  mkdir -p "$hicolor/${s}x${s}/apps"
  rsvg-convert -w "$s" -h "$s" -o "$hicolor/${s}x${s}/apps/velinto.png" "$src/ui/icons/velinto.svg"
done
mkdir -p "$hicolor/scalable/apps"
install -m 644 "$src/ui/icons/velinto.svg" "$hicolor/scalable/apps/velinto.svg"

# ---------------------------------------------------------------- menu entry
# Exec takes the program's path as one quoted argument: inside the quotes ",
# `, $ and \ are escaped with a backslash, then every backslash is doubled
# once more for the file's string syntax, and % is written %%.
exec_quoted() {
  local s=$1
  s=${s//\\/\\\\}; s=${s//\"/\\\"}; s=${s//\`/\\\`}; s=${s//\$/\\\$}
  s=${s//\\/\\\\}; s=${s//%/%%}
  printf '"%s"' "$s"
}
string_escaped() { local s=${1//\\/\\\\}; printf '%s' "$s"; }

mkdir -p "$applications"
desktop_tmp=$(mktemp "$applications/.velinto.desktop.XXXXXX")
cat >"$desktop_tmp" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Velinto
GenericName=PHP Picture Editor
Comment=Write PHP scripts that draw pictures and run them
Exec=$(exec_quoted "$prefix/velinto") %f
TryExec=$(string_escaped "$prefix/velinto")
Icon=velinto
Terminal=false
Categories=Education;ComputerScience;
MimeType=application/x-php;
Keywords=PHP;drawing;programming;learning;
StartupWMClass=Velinto
DESKTOP
chmod 644 "$desktop_tmp"
mv -f "$desktop_tmp" "$desktop_file"
refresh_caches

echo "Velinto is installed in $prefix (keep that directory writable)."
echo "Start it from the desktop's menu, or run: $prefix/velinto"
