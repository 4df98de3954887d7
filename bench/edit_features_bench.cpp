// Completion, Find and Replace All in the real window on large scripts: the
// completion list after the third letter in a 10,000-line script, one Find
// step over 100,000 lines, and Replace All of 10,000 places.
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>
#include "qt_bench_main.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "bench/bench_window.h"
#include "bench/smoke.h"
#include "ui/find_bar.h"
#include "ui/frm_main.h"

using namespace velinto::bench;

namespace {

using Sci = QsciScintillaBase;

// `lines` lines of a typical script, "circle" once on each, "$x", "$y" and "$size" as variables.
std::string Script(int lines, const char* special = nullptr, int specialLine = -1) {
    std::string text = "<?php\n";
    for (int i = 1; i < lines; ++i) {
        if (i == specialLine) {
            text += std::string(special) + "\n";
            continue;
        }
        text += "$x = " + std::to_string(i % 400) + "; $y = $x * 2; $size = 12; circle($x, $y, $size); // shape " +
                std::to_string(i) + "\n";
    }
    return text;
}

struct Window {
    PrivateInstall install;
    TFrmMain window{install.exePath()};
    QsciScintilla* editor = Editor(window);
    explicit Window(const std::string& text) {
        window.show();
        WaitExposed(window);
        editor->SendScintilla(Sci::SCI_SETTEXT, text.c_str());
        editor->viewport()->repaint();
    }
    void Type(char c) {
        const int key = c == '$' ? Qt::Key_Dollar : Qt::Key_A + (c - 'a');
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(editor, &press);
    }
};

// The third letter typed at the end of a 10,000-line script, to the list
// shown and painted: of a function's name ("cir"), and of a variable's
// ("$siz", which looks through the whole script for its variables).
void BM_CompletionListAtTheThirdLetter(benchmark::State& state) {
    const std::string word = state.range(0) ? "$siz" : "cir";
    Window w(Script(10000));
    w.editor->SendScintilla(Sci::SCI_DOCUMENTEND);
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i + 1 < word.size(); ++i) w.Type(word[i]);
        state.ResumeTiming();
        w.Type(word.back());
        if (!w.editor->isListActive()) {
            state.SkipWithError("no list");
            break;
        }
        w.editor->viewport()->repaint();
        state.PauseTiming();
        w.editor->cancelList();
        for (std::size_t i = 0; i < word.size(); ++i) w.editor->SendScintilla(Sci::SCI_DELETEBACK);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CompletionListAtTheThirdLetter)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(Rounds(50))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One Find Next in 100,000 lines, the place found painted: with the text once
// on line 50,000 (each step goes round the whole script) and not there at all.
void BM_FindStep(benchmark::State& state) {
    const bool present = state.range(0) != 0;
    Window w(Script(100000, "text('needle', 10, 10);", present ? 50000 : -1));
    auto* bar = Part<TFindBar>(w.window, "FindBar");
    Part<QLineEdit>(w.window, "FindText")->setText(QStringLiteral("needle"));
    for (auto _ : state) {
        if (bar->FindNext() != present) state.SkipWithError("unexpected result");
        w.editor->viewport()->repaint();
    }
}
BENCHMARK(BM_FindStep)->Arg(1)->Arg(0)->Iterations(Rounds(50))->Unit(benchmark::kMillisecond)->UseRealTime();

// Replace All of "circle" in a 10,000-line script (10,000 places), painted.
void BM_ReplaceAll10000(benchmark::State& state) {
    Window w(Script(10001));
    auto* bar = Part<TFindBar>(w.window, "FindBar");
    Part<QLineEdit>(w.window, "FindText")->setText(QStringLiteral("circle"));
    Part<QLineEdit>(w.window, "ReplaceText")->setText(QStringLiteral("ellipse"));
    for (auto _ : state) {
        if (bar->ReplaceAll() != 10000) state.SkipWithError("not 10,000 places");
        w.editor->viewport()->repaint();
        state.PauseTiming();
        w.editor->undo();
        w.editor->viewport()->repaint();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReplaceAll10000)->Iterations(Rounds(20))->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return velinto::bench::RunQtBenchmarks(argc, argv, true);
}
