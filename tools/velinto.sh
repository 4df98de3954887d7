#!/usr/bin/env bash
# Sets Velinto up on Debian 12: installs what is missing, builds, and then
#   start  builds the program (Release, build/) and starts it, or
#   test   runs everything, in stages, each timed:
#          1. the tests: a Debug build with AddressSanitizer and UBSan,
#             warnings as errors (build-test/), and the whole ctest suite,
#             with its summary;
#          2. what ships: a Release build with warnings as errors and the
#             benchmarks (build-release/), each benchmark then run once
#             (tools/bench_smoke.sh);
#          3. the format: fails when a C++ file differs from what
#             clang-format (the repository's .clang-format) makes of it.
#          A failed stage fails the command after the stages that remain.
# VELINTO_JOBS sets the build's and ctest's parallelism (the cores unless set).
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  cmake ninja-build g++ pkg-config git
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins libqscintilla2-qt6-dev
  libpcre2-dev libspng-dev zlib1g-dev libseccomp-dev
  php8.2-cli php8.2-opcache php8.2-gd libcairo2 bubblewrap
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

jobs=${VELINTO_JOBS:-$(nproc 2>/dev/null || echo 2)}

# stage <name> <command...>: runs the command (a failed step ends it), notes
# how it ended and how long it took; LAST is then ok or FAILED.
STAGES=()
FAILED=0
LAST=ok
stage() {
  local name=$1 start=$SECONDS rc
  shift
  echo "==== $name"
  set +e
  (set -e; "$@")
  rc=$?
  set -e
  local took=$((SECONDS - start))
  LAST=ok
  if [ $rc -ne 0 ]; then
    LAST=FAILED
    FAILED=1
  fi
  STAGES+=("$(printf '%-48s %5d s  %s' "$name" "$took" "$LAST")")
}

test_tree() {
  cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELINTO_SANITIZE=ON -DVELINTO_WERROR=ON -DVELINTO_BENCH=OFF
  cmake --build build-test -j "$jobs"
}

# Window tests use the offscreen platform; whole-program tests start their own Xvfb.
run_tests() {
  ctest --test-dir build-test --output-on-failure -j "$jobs"
}

# What ships, as the user builds it, with the benchmarks (the tests are the
# sanitizer tree's).
release_tree() {
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELINTO_WERROR=ON -DVELINTO_TESTS=OFF -DVELINTO_BENCH=ON
  cmake --build build-release -j "$jobs"
}

format_check() {
  find app editor run ui tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format --dry-run -Werror
}

case "${1:-start}" in
  start)
    install_missing
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELINTO_TESTS=OFF -DVELINTO_BENCH=OFF
    cmake --build build -j "$jobs"
    exec build/dist/velinto
    ;;
  test)
    install_missing
    stage "tests: sanitizer build (build-test)" test_tree
    [ $LAST = FAILED ] || stage "tests: ctest" run_tests
    stage "Release build with benchmarks (build-release)" release_tree
    [ $LAST = FAILED ] || stage "benchmarks: each run once" bash tools/bench_smoke.sh build-release
    stage "format (clang-format)" format_check
    echo "==== stages"
    printf '%s\n' "${STAGES[@]}"
    exit $FAILED
    ;;
  *)
    echo "usage: $0 start|test" >&2
    exit 2
    ;;
esac
