// The error-log report on logs whose entries never complete, on a long warning
// log and on one huge entry: the linear matcher against PCRE2 (interpreter, JIT,
// and the pattern rewritten with backtracking verbs).
//
//   error_report_bench [benchmark options]
//   error_report_bench --write-warning-log <file> <megabytes>   writes a warning log
//   error_report_bench --report-once <run dir>                  reports its err.log once

#include "bench/smoke.h"
#include "run/error_report.h"
#include "run/run_files.h"
#include "tests/support/error_log_reference.h"
#include "tests/support/report_text.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using velinto::PathStyle;
using velinto::bench::Rounds;

namespace {

const std::string kTemp = "/home/ana/pics/__temp__.php";

// Logs in which no entry completes, one line repeated (CR LF ends, as searched).
enum Shape { kNoPath, kNoTail, kNoBracket, kNoColon };
const char* const kShapeLines[] = {
    // starts like an entry but names no path
    "[15-Dec-2026 03:28:08 UTC] PHP Warning:  Undefined variable $x in Unknown on line 0\r\n",
    // names a path but never ends in " on line N"
    "[15-Dec-2026 03:28:08 UTC] PHP Fatal error:  Uncaught Exception: boom in /home/ana/pics/__temp__.php:3\r\n",
    // no closing bracket anywhere
    "[15-Dec-2026 03:28:08 UTC PHP Warning:  Undefined variable $x in /home/ana/pics/__temp__.php on line 2\r\n",
    // no colon anywhere
    "[15-Dec-2026 03.28.08 UTC] PHP Warning  Undefined variable $x in /home/ana/pics/__temp__.php on line 2\r\n",
};

std::string Repeat(const std::string& line, size_t lines) {
    std::string text;
    text.reserve(line.size() * lines);
    for (size_t i = 0; i < lines; ++i) text += line;
    return text;
}

size_t LinesFor(Shape shape, size_t bytes) {
    return bytes / std::string(kShapeLines[shape]).size() + 1;
}

// The plain pattern rewritten with verbs. The time stamp and the level match one
// way only; (*SKIP) after the time stamp moves the next attempt to its bracket
// (every line start before it shares that bracket); a level with no colon
// anywhere after it, or a failure once the level's two blanks matched, means
// that no later line start can match either, hence (*COMMIT); the message ends
// at the first path start, since a later one completes only if the first does.
const char* const kVerbPattern =
    R"(^\[([^\]]++)(*SKIP)\] (?>([^:]++)(?=:)|(?=[^:])(*COMMIT)(*F)):  (*COMMIT)(?>(.*) in (?=/))(/.+) on line (\d+)$)";

enum Engine { kMatcher, kFromBytes, kPcre2, kPcre2Jit, kPcre2Verbs };

std::string Report(Engine engine, const std::string& text) {
    switch (engine) {
        case kMatcher:
            return velinto::BuildErrorReport(text, kTemp, PathStyle::Posix);
        case kFromBytes:
            return velinto::BuildErrorReportFromBytes(text, kTemp, PathStyle::Posix);
        case kPcre2:
            return velinto::test::BuildErrorReportWithPcre2(text, kTemp,
                                                            velinto::test::ErrorLogPattern(PathStyle::Posix));
        case kPcre2Jit:
            return velinto::test::BuildErrorReportWithPcre2(text, kTemp,
                                                            velinto::test::ErrorLogPattern(PathStyle::Posix), true);
        case kPcre2Verbs:
            return velinto::test::BuildErrorReportWithPcre2(text, kTemp, kVerbPattern, true);
    }
    return {};
}

// range(0): shape, range(1): lines.
void BM_NoEntryCompletes(benchmark::State& state, Engine engine) {
    const auto shape = static_cast<Shape>(state.range(0));
    const std::string text = Repeat(kShapeLines[shape], static_cast<size_t>(state.range(1)));
    if (Report(kMatcher, text) != "" || Report(engine, text) != "")
        state.SkipWithError("an entry where none completes");
    for (auto _ : state) benchmark::DoNotOptimize(Report(engine, text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

void ShapesAt(benchmark::internal::Benchmark* b, size_t bytes) {
    for (Shape s : {kNoPath, kNoTail, kNoBracket, kNoColon}) b->Args({s, static_cast<int64_t>(LinesFor(s, bytes))});
}

// The same shapes, a little of each, followed by one good entry: the first line
// start takes that entry's path, so the report holds one entry of the whole log.
void BM_MixedThenEntry(benchmark::State& state, Engine engine) {
    std::string text;
    while (text.size() < static_cast<size_t>(state.range(0)))
        for (const char* line : kShapeLines) text += line;
    text += "[15-Dec-2026 03:28:09 UTC] PHP Warning:  Last in /home/ana/pics/__temp__.php on line 9\r\n";
    if (Report(engine, text) != Report(kMatcher, text)) state.SkipWithError("reports differ");
    for (auto _ : state) benchmark::DoNotOptimize(Report(engine, text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// One entry whose text runs over 10 MB of lines.
void BM_TenMegabyteEntry(benchmark::State& state, Engine engine) {
    const std::string text =
        "[15-Dec-2026 03:28:08 UTC] PHP Warning:  " + Repeat(std::string(98, 'm') + "\r\n", 105'000) +
        " in /home/ana/pics/__temp__.php on line 5\r\n";
    if (Report(engine, text) != Report(kMatcher, text)) state.SkipWithError("reports differ");
    for (auto _ : state) benchmark::DoNotOptimize(Report(engine, text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

const std::string kWarningLine =
    "[15-Dec-2026 03:28:08 UTC] PHP Warning:  Undefined variable $x in /home/ana/pics/__temp__.php on line 2\n";

void WriteWarningLog(const std::string& path, size_t megabytes) {
    std::ofstream out(path, std::ios::binary);
    const std::string block = Repeat(kWarningLine, 10'000);
    for (size_t written = 0; written < megabytes * 1'000'000; written += block.size()) out << block;
}

// The report of the error log a run left in `runDir`.
std::string ReportOfRunDir(const std::string& runDir) {
    velinto::RunFiles files;
    files.runDir = runDir;
    return velinto::ReportErrorLogText(files.ErrorLog(), files.TempScript());
}

// A script that warns in a loop: ReportErrorLogText on a 100 MB err.log (read,
// delete, log text, report). Each run gets a fresh hard link to the same file.
void BM_WarningLog100MB(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("velinto-errlog-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string master = (dir / "master.log").string(), log = (dir / "err.log").string();
    WriteWarningLog(master, 100);
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(log);
        std::filesystem::create_hard_link(master, log);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ReportOfRunDir(dir.string() + "/"));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(master)));
    std::filesystem::remove_all(dir);
}

void BM_LogTextFromBytes100MB(benchmark::State& state) {
    const std::string bytes = Repeat(kWarningLine, 100'000'000 / kWarningLine.size());
    for (auto _ : state) benchmark::DoNotOptimize(velinto::test::LogTextFromBytes(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

}  // namespace

// The linear matcher at 1 MB and 8 MB of each shape.
BENCHMARK_CAPTURE(BM_NoEntryCompletes, Matcher, kMatcher)
    ->Apply([](auto* b) {
        ShapesAt(b, 1'000'000);
        ShapesAt(b, 8'000'000);
    }) -> Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NoEntryCompletes, FromBytes, kFromBytes)
    ->Apply([](auto* b) {
        ShapesAt(b, 1'000'000);
        ShapesAt(b, 8'000'000);
    }) -> Unit(benchmark::kMillisecond);
// Plain PCRE2 grows with the square of the log (the path shape with its cube):
// a few hundred to a few thousand lines already take long.
BENCHMARK_CAPTURE(BM_NoEntryCompletes, Pcre2, kPcre2)
    ->Args({kNoPath, 1000})
    ->Args({kNoPath, 2000})
    ->Args({kNoTail, 100})
    ->Args({kNoTail, 200})
    ->Args({kNoBracket, 1000})
    ->Args({kNoBracket, 2000})
    ->Args({kNoColon, 1000})
    ->Args({kNoColon, 2000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_NoEntryCompletes, Pcre2Jit, kPcre2Jit)
    ->Args({kNoPath, 1000})
    ->Args({kNoPath, 2000})
    ->Args({kNoPath, 4000})
    ->Args({kNoTail, 100})
    ->Args({kNoTail, 200})
    ->Args({kNoTail, 400})
    ->Args({kNoBracket, 2000})
    ->Args({kNoBracket, 4000})
    ->Args({kNoColon, 2000})
    ->Args({kNoColon, 4000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_NoEntryCompletes, Pcre2Verbs, kPcre2Verbs)
    ->Apply([](auto* b) { ShapesAt(b, 1'000'000); }) -> Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MixedThenEntry, Matcher, kMatcher)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MixedThenEntry, Pcre2Verbs, kPcre2Verbs)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TenMegabyteEntry, Matcher, kMatcher)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TenMegabyteEntry, FromBytes, kFromBytes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TenMegabyteEntry, Pcre2, kPcre2)->Unit(benchmark::kMillisecond)->Iterations(Rounds(3));
BENCHMARK_CAPTURE(BM_TenMegabyteEntry, Pcre2Jit, kPcre2Jit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarningLog100MB)->Unit(benchmark::kMillisecond)->Iterations(Rounds(5));
BENCHMARK(BM_LogTextFromBytes100MB)->Unit(benchmark::kMillisecond)->Iterations(Rounds(5));

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--write-warning-log") {
        WriteWarningLog(argv[2], std::strtoul(argv[3], nullptr, 10));
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "--report-once") {
        const auto start = std::chrono::steady_clock::now();
        const std::string report = ReportOfRunDir(argv[2]);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::printf("report of %zu bytes in %.3f s\n", report.size(), took.count());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
