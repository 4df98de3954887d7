// The script editor on a large file: loading it and showing the first
// screen highlighted, and the restyle after one typed character.
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>
#include "qt_bench_main.h"

#include <QApplication>
#include <QPixmap>

#include "bench/smoke.h"
#include "editor/editor_setup.h"

namespace {

using Sci = QsciScintillaBase;
using velinto::bench::Rounds;

constexpr int kLines = 100000;

// 100,000 lines of HTML with PHP blocks, comments, strings and heredocs.
const QByteArray& MixedFile() {
    static const QByteArray text = [] {
        const char* const block[] = {
            "<!-- section: a picture of circles -->",
            "<div class=\"frame\" id='f1'>&nbsp;<b>Circles</b></div>",
            "<?php",
            "/* Draws n circles",
            "   with growing radius */",
            "$img = imagecreatetruecolor(400, 0x190);",
            "$red = imagecolorallocate($img, 255, 0, 0); // red",
            "for ($i = 0; $i < 10; $i++) {",
            "    imageellipse($img, 200, 200, $i * 2.5e1, $i * 25, $red);",
            "}",
            "$title = <<<EOT",
            "  Circles: $i ?> shown <i>here</i>",
            "<?php echo 'done'; # end",
            "?>",
            "<p>Text with &amp; and a <a href=\"x.php?a=1\">link</a>.</p>",
            "",
        };
        QByteArray t;
        for (int line = 0; line < kLines; ++line) t += QByteArray(block[line % std::size(block)]) + "\n";
        return t;
    }();
    return text;
}

long Send(QsciScintilla& e, unsigned int m, unsigned long w = 0, long l = 0) {
    return e.SendScintilla(m, w, l);
}

void Load(QsciScintilla& e) {
    Send(e, Sci::SCI_CLEARALL);
    e.SendScintilla(Sci::SCI_APPENDTEXT, static_cast<unsigned long>(MixedFile().size()), MixedFile().constData());
}

struct Editor {
    QsciScintilla e;
    Editor() {
        ConfigureEditor(&e);
        e.resize(800, 600);
        e.show();
        QApplication::processEvents();
    }
};

// Load the file, then paint the first screen (which highlights it).
void BM_LoadAndShowFirstScreen(benchmark::State& state) {
    Editor ed;
    for (auto _ : state) {
        Load(ed.e);
        benchmark::DoNotOptimize(ed.e.grab());
        state.PauseTiming();
        Send(ed.e, Sci::SCI_CLEARALL);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadAndShowFirstScreen)->Iterations(Rounds(20))->Unit(benchmark::kMillisecond);

// After the load, jump to line 50,000: everything above it is highlighted
// once on the way.
void BM_FirstJumpToLine50000(benchmark::State& state) {
    Editor ed;
    for (auto _ : state) {
        state.PauseTiming();
        Load(ed.e);
        ed.e.grab();
        state.ResumeTiming();
        ed.e.setCursorPosition(49999, 0);
        benchmark::DoNotOptimize(ed.e.grab());
    }
}
BENCHMARK(BM_FirstJumpToLine50000)->Iterations(Rounds(20))->Unit(benchmark::kMillisecond);

// One character typed at the start of a line, with the view on that line.
enum class Measure {
    Restyle,            // only the restyle Scintilla asks for after the insertion
    Keystroke,          // the insertion (with the widget's own bookkeeping) and the restyle
    KeystrokeAndPaint,  // the same, then the screen painted
    PlainInsertion,     // the insertion into an editor without any configuration, for comparison
};

void TypeOnLine(benchmark::State& state, Measure measure) {
    const int line = static_cast<int>(state.range(0));
    Editor ed;
    if (measure == Measure::PlainInsertion) ed.e.setLexer(nullptr);
    Load(ed.e);
    ed.e.setCursorPosition(line - 1, 0);
    ed.e.grab();
    const long firstVisible = Send(ed.e, Sci::SCI_GETFIRSTVISIBLELINE);
    const long screenEnd = Send(ed.e, Sci::SCI_GETLINEENDPOSITION,
                                static_cast<unsigned long>(firstVisible + Send(ed.e, Sci::SCI_LINESONSCREEN)));
    const auto restyle = [&] {
        Send(ed.e, Sci::SCI_COLOURISE, static_cast<unsigned long>(Send(ed.e, Sci::SCI_GETENDSTYLED)), screenEnd);
    };
    for (auto _ : state) {
        if (measure == Measure::Restyle) state.PauseTiming();
        ed.e.SendScintilla(Sci::SCI_ADDTEXT, 1, "x");
        if (measure == Measure::Restyle) state.ResumeTiming();
        if (measure == Measure::Restyle || measure == Measure::Keystroke) restyle();
        if (measure == Measure::KeystrokeAndPaint) benchmark::DoNotOptimize(ed.e.grab());
        state.PauseTiming();
        Send(ed.e, Sci::SCI_DELETEBACK);
        ed.e.grab();
        state.ResumeTiming();
    }
}
void BM_Restyle(benchmark::State& state) {
    TypeOnLine(state, Measure::Restyle);
}
void BM_Keystroke(benchmark::State& state) {
    TypeOnLine(state, Measure::Keystroke);
}
void BM_KeystrokeAndPaint(benchmark::State& state) {
    TypeOnLine(state, Measure::KeystrokeAndPaint);
}
void BM_PlainInsertion(benchmark::State& state) {
    TypeOnLine(state, Measure::PlainInsertion);
}
BENCHMARK(BM_Restyle)->Arg(1)->Arg(50000)->Iterations(Rounds(200))->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Keystroke)->Arg(1)->Arg(50000)->Iterations(Rounds(200))->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeAndPaint)->Arg(1)->Arg(50000)->Iterations(Rounds(200))->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainInsertion)->Arg(1)->Arg(50000)->Iterations(Rounds(200))->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return velinto::bench::RunQtBenchmarks(argc, argv, true);
}
