// One read of a hostile big file, for measuring its memory from outside:
//   /usr/bin/time -v big_file_reads <case> <scratch dir>
// Prepares the file in the scratch dir (sparse where it can, so no disk is
// used), reads it as the program does, and prints the outcome and the time
// the read took. "none" reads nothing: the process's own baseline.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "app/file_io.h"
#include "run/error_report.h"
#include "run/png_picture.h"
#include "tests/core/png_bytes.h"
#include "tests/support/report_text.h"

namespace fs = std::filesystem;
using namespace velinto;

namespace {

void Sparse(const fs::path& path, const std::string& head, uintmax_t size) {
    std::ofstream(path, std::ios::binary) << head;
    fs::resize_file(path, size);
}

std::string Width(const fs::path& png) {
    return "decoded, width " + std::to_string(DecodePngFile(png.string()).width);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <case> <scratch dir>\n", argv[0]);
        return 2;
    }
    const fs::path dir = argv[2];
    fs::create_directories(dir);
    const fs::path png = dir / "temp.png", log = dir / "err.log", doc = dir / "big.php";
    const std::map<std::string, std::pair<std::function<void()>, std::function<std::string()>>> cases = {
        {"none", {[] {}, [] { return std::string("nothing read"); }}},
        {"png-zeros-2g", {[&] { Sparse(png, "", 2ull << 30); }, [&] { return Width(png); }}},
        {"png-tail-2g", {[&] { Sparse(png, test::TinyPng(), 2ull << 30); }, [&] { return Width(png); }}},
        {"png-padded-20m",
         {[&] {
              // Written piece by piece: the preparation must not count as the read's memory.
              const std::string tiny = test::TinyPng(1, 1);
              const size_t data = tiny.find("IDAT") - 4;
              std::ofstream out(png, std::ios::binary);
              out << tiny.substr(0, data);
              const std::string padding = test::Chunk("prVt", std::string(1 << 20, '\0'));
              for (int i = 0; i < 20; ++i) out << padding;
              out << tiny.substr(data);
          },
          [&] { return Width(png); }}},
        {"log-zeros-2g",
         {[&] { Sparse(log, "", 2ull << 30); },
          [&] {
              return "report of " + std::to_string(ReportErrorLogText(log, dir / "__temp__.php").size()) + " bytes";
          }}},
        {"log-lines-300m",
         {[&] {
              std::ofstream out(log, std::ios::binary);
              const std::string line =
                  "[15-Dec-2026 03:28:08 UTC] PHP Warning:  Undefined variable $x in /home/ana/x.php\n";
              for (uintmax_t written = 0; written < (300ull << 20); written += line.size()) out << line;
          },
          [&] {
              return "report of " + std::to_string(ReportErrorLogText(log, dir / "__temp__.php").size()) + " bytes";
          }}},
        {"doc-sparse-3g",
         {[&] { Sparse(doc, "<?php", 3ull << 30); }, [&] { return std::to_string(ReadFileBytes(doc).size()); }}},
    };
    const auto found = cases.find(argv[1]);
    if (found == cases.end()) {
        std::fprintf(stderr, "no case %s\n", argv[1]);
        return 2;
    }
    found->second.first();
    const auto start = std::chrono::steady_clock::now();
    std::string outcome;
    try {
        outcome = found->second.second();
    } catch (const std::exception& e) {
        outcome = e.what();
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %.1f ms: %s\n", argv[1], ms, outcome.substr(0, 160).c_str());
    fs::remove(png);
    fs::remove(log);
    fs::remove(doc);
    return 0;
}
