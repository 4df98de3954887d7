// A target picture of 8192 by 8192 pixels (the most a target may have)
// beside a script: what decoding it costs (once per file now, off the
// window's thread; before, on the window's thread for every new picture) and
// what showing a new picture of the script with it costs the window's thread
// (TTargetView::Show, then the events that draw it).
//
//   target_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <filesystem>

#include "qt_bench_main.h"
#include "run/png_picture.h"
#include "tests/support/fresh_directory.h"
#include "ui/result_page.h"
#include "ui/target_view.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSide = 8192;

// The target as a file: one bit a pixel, so it is written in a moment.
struct TargetFile {
    TargetFile() : dir(velinto::test::FreshDirectory("velinto-target-bench")), path(dir / "big.target.png") {
        QImage target(kSide, kSide, QImage::Format_Mono);
        target.fill(1);
        target.save(QString::fromStdString(path.string()), "PNG");
    }
    ~TargetFile() { fs::remove_all(dir); }
    fs::path dir, path;
};

void BM_DecodeTarget(benchmark::State& state) {
    const TargetFile file;
    for (auto _ : state) {
        QImage image = ImageOf(velinto::DecodePngFile(file.path.string()));
        image.convertTo(QImage::Format_ARGB32);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_ShowNewPictureWithTarget(benchmark::State& state) {
    const TargetFile file;
    QImage target = ImageOf(velinto::DecodePngFile(file.path.string()));
    target.convertTo(QImage::Format_ARGB32);  // as the loader hands it over
    QImage picture(400, 300, QImage::Format_RGBA8888);
    picture.fill(Qt::red);
    TTargetView view(TTargetView::Keys::ClickOnly);
    view.resize(600, 400);
    view.show();
    view.Show(picture, target);  // the first picture with the target, drawn whole
    QCoreApplication::processEvents();
    for (auto _ : state) {
        view.Show(picture, target);
        QCoreApplication::processEvents();
    }
}

}  // namespace

BENCHMARK(BM_DecodeTarget)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ShowNewPictureWithTarget)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

int main(int argc, char** argv) {
    return velinto::bench::RunQtBenchmarks(argc, argv, true);
}
