#!/usr/bin/env bash
# Runs every benchmark once, as a smoke run: VELINTO_BENCH_SMOKE=1 makes each
# measurement do one round (bench/smoke.h, and velinto_rounds in
# tools/run_script.sh for the shell benchmarks). Fails when a benchmark was
# not built, ends with an error, reports an error of a measurement
# (SkipWithError), or outlasts its time limit. The numbers mean nothing; real
# ones come from the commands in bench/RESULTS.md.
# usage: tools/bench_smoke.sh <build tree configured with -DVELINTO_BENCH=ON>
set -uo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:?usage: bench_smoke.sh <build tree>}" && pwd)
export VELINTO_BENCH_SMOKE=1
# The window benchmarks draw on the offscreen platform unless told otherwise.
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
limit=300  # seconds for one benchmark; a smoke run of any takes far less
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=()
# smoke <name> <command...>: runs it, prints its status and time.
smoke() {
  local name=$1 start=$SECONDS status=ok rc
  shift
  timeout --kill-after=10 "$limit" "$@" >"$work/$name.log" 2>&1 </dev/null
  rc=$?
  if [ $rc -eq 124 ] || [ $rc -eq 137 ]; then
    status="FAILED (still running after $limit s)"
  elif [ $rc -ne 0 ]; then
    status="FAILED (exit $rc)"
  elif grep -qs '"error_occurred": true' "$work/$name.json"; then
    status="FAILED (a measurement reported an error)"
  fi
  printf '%-22s %4d s  %s\n' "$name" $((SECONDS - start)) "$status"
  if [ "$status" != ok ]; then
    failed+=("$name")
    tail -n 25 "$work/$name.log" | sed 's/^/    /'
  fi
}

# Google Benchmark programs, and the three window benchmarks with a main of their own.
for src in bench/*_bench.cpp; do
  name=$(basename "$src" .cpp)
  exe=$build/bench/$name
  if [ ! -x "$exe" ]; then
    printf '%-22s        FAILED (not built: %s)\n' "$name" "$exe"
    failed+=("$name")
    continue
  fi
  case $name in
    soak_bench) smoke "$name" "$exe" 20 ;;  # its first snapshot is taken after 20 runs
    live_bench | probe_window_bench) smoke "$name" "$exe" ;;
    *) smoke "$name" "$exe" --benchmark_min_time=0 --benchmark_out="$work/$name.json" --benchmark_out_format=json ;;
  esac
done

# The measuring tools the shell commands of RESULTS.md use.
smoke big_file_reads "$build/bench/big_file_reads" png-tail-2g "$work/big-file-reads"
smoke supervised_cpu "$build/bench/supervised_cpu" 1 /bin/true
if [ -x "$build/bench/startup_timer" ]; then
  # It times windows mapped on a real X server: a private Xvfb, the platform X11.
  smoke startup_timer env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    "$build/bench/startup_timer" 1 "$build/bench/minimal_window" "$build/bench/minimal_window_menu"
fi

# The runtime's shell benchmarks (hyperfine); probe_speed on two scripts, not all fifteen.
for script in bench/*.sh; do
  name=$(basename "$script" .sh)
  case $name in
    probe_speed) smoke "$name" bash "$script" "$build/dist/php" 1 examples/07_star.php bench/drawing/turtle_walk.php ;;
    sandbox_walls) smoke "$name" sh "$script" "$build" ;;
    *) smoke "$name" bash "$script" "$build/dist/php" ;;
  esac
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "benchmarks that failed: ${failed[*]}" >&2
  exit 1
fi
echo "every benchmark ran"
