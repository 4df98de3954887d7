#!/usr/bin/env bash
# Sets Velinto up on Debian 12: installs what is missing, builds, and then
#   start  starts the program from the build tree, or
#   test   runs the whole test suite (a sanitizer build, warnings as errors),
#          prints ctest's summary, and fails when a C++ file differs from
#          what clang-format (the repository's .clang-format) makes of it.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  cmake ninja-build g++ pkg-config git
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins libqscintilla2-qt6-dev
  libpcre2-dev libspng-dev zlib1g-dev libseccomp-dev
  php8.2-cli php8.2-gd libcairo2 bubblewrap
  fonts-liberation fonts-dejavu-core
  googletest libgtest-dev libbenchmark-dev hyperfine clang-format
  xvfb xauth xdotool x11-utils imagemagick librsvg2-bin
)

install_missing() {
  local missing=() p
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

jobs=$(nproc 2>/dev/null || echo 2)
case "${1:-start}" in
  start)
    install_missing
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELINTO_TESTS=OFF -DVELINTO_BENCH=OFF
    cmake --build build -j "$jobs"
    exec build/dist/velinto
    ;;
  test)
    install_missing
    cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELINTO_SANITIZE=ON -DVELINTO_WERROR=ON -DVELINTO_BENCH=OFF
    cmake --build build-test -j "$jobs"
    # Window tests use the offscreen platform; whole-program tests start their own Xvfb.
    ctest --test-dir build-test --output-on-failure -j "$jobs"
    find app editor run ui tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 |
      xargs -0 clang-format --dry-run -Werror
    ;;
  *)
    echo "usage: $0 start|test" >&2
    exit 2
    ;;
esac
