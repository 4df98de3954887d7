#!/bin/sh
# bubblewrap alone around /bin/true: the sandbox's options before its walls
# and with them (the filter on descriptor 3, as the program passes it).
# Usage: bench/sandbox_walls.sh BUILD_DIR [hyperfine options]
set -eu
build=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/w"
chmod -R a+rX "$work"
"$build/bench/sandboxed_start" print "$work/filter.bpf" "$work/w" > "$work/options"
{
  echo '#!/bin/sh'
  echo "exec bwrap --ro-bind / / --dev /dev --proc /proc --bind '$work/w' '$work/w' --unshare-net --cap-drop ALL --unshare-pid --die-with-parent -- /bin/true"
} > "$work/before.sh"
{
  echo '#!/bin/sh'
  echo "exec 3< '$work/filter.bpf'"
  printf 'exec bwrap'
  while IFS= read -r option; do printf " '%s'" "$option"; done < "$work/options"
  echo " /bin/true"
} > "$work/walls.sh"
chmod a+rx "$work/before.sh" "$work/walls.sh"
# VELINTO_BENCH_SMOKE=1 (the test command's smoke run): each command once.
if [ -n "${VELINTO_BENCH_SMOKE:-}" ]; then
  hyperfine -N --runs 1 --warmup 0 "$work/before.sh" "$work/walls.sh"
else
  hyperfine -N -w 5 "$@" "$work/before.sh" "$work/walls.sh"
fi
