// The score of an exercise's picture against its target, 800 by 600 pixels:
// a typical attempt (a tenth of the picture differs, edges smoothed
// differently) and the worst case (every pixel differs, so every pixel's
// neighbours are looked at).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "run/picture_score.h"

using namespace velinto;

namespace {

// Soft-edged discs on a white canvas; `shift` moves them, `tint` changes their colour.
DecodedPicture Discs(double shift, int tint) {
    DecodedPicture picture;
    picture.width = 800;
    picture.height = 600;
    picture.rgba.resize(800 * 600 * 4);
    for (uint32_t y = 0; y < 600; ++y) {
        for (uint32_t x = 0; x < 800; ++x) {
            const double cx = std::fmod(x + shift, 100.0) - 50, cy = std::fmod(y, 100.0) - 50;
            const double cover = std::clamp(30.5 - std::sqrt(cx * cx + cy * cy), 0.0, 1.0);
            unsigned char* p = &picture.rgba[(y * 800 + x) * 4];
            p[0] = static_cast<unsigned char>(255 - cover * (255 - tint));
            p[1] = static_cast<unsigned char>(255 - cover * 200);
            p[2] = static_cast<unsigned char>(255 - cover * 100);
            p[3] = 255;
        }
    }
    return picture;
}

void BM_ScoreTypical(benchmark::State& state) {
    const DecodedPicture target = Discs(0, 30), picture = Discs(0.4, 30);
    DecodedPicture attempt = picture;
    for (size_t i = 0; i < attempt.rgba.size() / 10; ++i) attempt.rgba[i] = 0;  // the top tenth wrong
    std::vector<PixelMatch> matches;
    for (auto _ : state) benchmark::DoNotOptimize(ScorePicture(attempt, target, &matches).matching);
}
BENCHMARK(BM_ScoreTypical)->Unit(benchmark::kMillisecond);

void BM_ScoreAllDifferent(benchmark::State& state) {
    const DecodedPicture target = Discs(0, 30);
    DecodedPicture attempt = target;
    for (size_t i = 0; i < attempt.rgba.size(); i += 4) attempt.rgba[i + 1] ^= 0x80;
    std::vector<PixelMatch> matches;
    for (auto _ : state) benchmark::DoNotOptimize(ScorePicture(attempt, target, &matches).matching);
}
BENCHMARK(BM_ScoreAllDifferent)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
