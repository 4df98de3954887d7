// What keeping a script costs on the window's own thread: the recovery copy
// written with and without waiting for the disk (the first after a pause in
// typing, the second at every Run), the store opened at start, and the
// installed examples listed for the File menu.
//
//   recovery_bench [benchmark options]   (its state directory is a temporary one)

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/examples.h"
#include "app/recovery_store.h"
#include "tests/support/fresh_directory.h"

namespace {

std::string StateDir() {
    static const std::string dir = velinto::test::FreshDirectory("velinto-bench-state").string() + "/velinto/";
    return dir;
}

void BM_RecoveryWrite(benchmark::State& state) {
    velinto::RecoveryStore store(StateDir());
    const velinto::RecoveryCopy copy{"/home/ana/pics/tree.php", std::string(static_cast<size_t>(state.range(0)), 'x')};
    const bool flush = state.range(1) != 0;
    for (auto _ : state)
        if (!store.Write(copy, flush)) state.SkipWithError("the copy was not written");
    store.Remove();
}
BENCHMARK(BM_RecoveryWrite)
    ->ArgNames({"bytes", "flush"})
    ->ArgsProduct({{2000, 1 << 20}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_RecoveryStoreOpened(benchmark::State& state) {
    for (auto _ : state) {
        velinto::RecoveryStore store(StateDir());
        benchmark::DoNotOptimize(store.ClaimOrphan());
    }
}
BENCHMARK(BM_RecoveryStoreOpened)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ExamplesListed(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(velinto::ListExamples(VELINTO_SOURCE_DIR "/examples"));
}
BENCHMARK(BM_ExamplesListed)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
