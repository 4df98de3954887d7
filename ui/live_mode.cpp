#include "ui/live_mode.h"

#include <Qsci/qsciscintilla.h>

#include <QLayout>
#include <QSplitter>

#include "editor/number_drag.h"
#include "editor/script_marks.h"
#include "ui/line_outlines.h"
#include "ui/live_pane.h"
#include "ui/live_probe.h"
#include "ui/live_runner.h"
#include "ui/picture_pane.h"
#include "ui/result_page.h"
#include "ui/run_reaper.h"

using namespace velinto;

TLiveMode::TLiveMode(QsciScintilla* editor, TScriptMarks* marks, std::function<RunRequest()> script,
                     std::function<QImage()> target, QObject* parent)
    : QObject(parent), editor_(editor), marks_(marks), script_(std::move(script)), target_(std::move(target)) {
    reaper_ = new TRunReaper(this);
    numbers_ = new TNumberDrag(editor_);
    connect(editor_, &QsciScintilla::textChanged, this, &TLiveMode::TextChanged);
}

void TLiveMode::MakeParts() {
    if (pane_) return;
    runner_ = new TLiveRunner(reaper_, this);
    runner_->onOutcome = [this](RunOutcome& outcome) { Outcome(outcome); };
    runner_->onNote = [this](const std::string& note) { Note(note); };
    splitter_ = new QSplitter(Qt::Horizontal, editor_->parentWidget());
    splitter_->setObjectName("LiveSplitter");
    splitter_->setChildrenCollapsible(false);
    splitter_->hide();
    pane_ = new TLivePane;
    splitter_->addWidget(pane_);
    connect(pane_, &TLivePane::LineChosen, this, &TLiveMode::GoToLine);
    probe_ = new TLiveProbe(editor_, pane_->Picture(), reaper_, this);
    outlines_ = new TLineOutlines(editor_, pane_->Picture(), reaper_, this);
}

TLivePane* TLiveMode::Pane() {
    MakeParts();
    return pane_;
}

TLiveProbe* TLiveMode::Probe() {
    MakeParts();
    return probe_;
}

TLiveMode::~TLiveMode() {
    // Before the reaper, which they hand their runs to.
    delete outlines_;
    delete probe_;
    delete runner_;
}

void TLiveMode::SetOn(bool on) {
    if (on == on_) return;
    on_ = on;
    failedRun_ = false;
    numbers_->SetEnabled(on);
    const bool focused = editor_->hasFocus();
    if (on) {
        MakeParts();
        Place(true);
        seed_ = NewRunSeed();
        TextChanged();
    } else {
        runner_->End();
        outlines_->Clear();
        Place(false);
    }
    if (focused || on) editor_->setFocus();
}

void TLiveMode::Place(bool beside) {
    if (beside == placed_) return;
    placed_ = beside;
    QLayout* page = splitter_->parentWidget()->layout();  // the editor page
    // Moved to another parent, the editor loses the focus; also the focus it
    // is to get back once a dialog in front of the window has closed.
    const bool focused = editor_->hasFocus() || editor_->window()->focusWidget() == editor_;
    if (beside) {
        const int width = editor_->width();
        delete page->replaceWidget(editor_, splitter_);  // the item that held the editor
        splitter_->insertWidget(0, editor_);
        splitter_->setSizes({width / 2, width - width / 2});
        splitter_->show();
    } else {
        delete page->replaceWidget(splitter_, editor_);
        splitter_->hide();
    }
    editor_->show();
    if (focused) editor_->setFocus();
}

void TLiveMode::ShowFailedRun(const QImage& picture, const RunOutput& output) {
    MakeParts();
    outlines_->Clear();
    probe_->Shown(std::nullopt);  // a click asks nothing of a picture the live runs did not draw
    pane_->ShowFailedRun(picture, output);
    if (on_) return;  // until the next live picture
    failedRun_ = true;
    Place(true);
}

void TLiveMode::HideFailedRun() {
    if (!failedRun_) return;
    failedRun_ = false;
    Place(false);
    pane_->Clear();
}

void TLiveMode::TextChanged() {
    // One edit may change the text more than once (a replace deletes, then
    // inserts): the run starts as soon as the edit is whole, when control
    // is back in the event loop.
    HideFailedRun();
    if (!on_) return;
    outlines_->Clear();  // of a picture older than the text now
    if (startPending_) return;
    startPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            startPending_ = false;
            if (!on_) return;
            RunRequest script = script_();
            script.seed = seed_;
            runner_->Start(script);
        },
        Qt::QueuedConnection);
}

void TLiveMode::Outcome(RunOutcome& outcome) {
    switch (outcome.kind) {
        case RunOutcome::Kind::Picture:
            pane_->ShowPicture(ImageOf(std::move(outcome.picture)), outcome.output);
            pane_->ShowTarget(target_());
            marks_->Clear();
            probe_->Shown(outcome.request);
            outlines_->Shown(outcome.request);
            return;
        case RunOutcome::Kind::Report:
        case RunOutcome::Kind::Error:
            pane_->ShowNote(QString::fromUtf8(outcome.entry.c_str()), outcome.line);
            marks_->Clear();
            if (outcome.line > 0)
                marks_->Mark({{outcome.line, QString()}},
                             false);  // the entry is in the pane: no text under the line while typing
            return;
        case RunOutcome::Kind::Nothing:
            pane_->ShowNote(tr("the script left no picture"));
            return;
    }
}

void TLiveMode::TargetReady() {
    if (on_ && !pane_->Picture()->Picture().isNull()) pane_->ShowTarget(target_());
}

void TLiveMode::Note(const std::string& note) {
    pane_->ShowNote(QString::fromUtf8(note.c_str()));
}

void TLiveMode::GoToLine(int line) {
    editor_->setCursorPosition(line - 1, 0);
    editor_->ensureLineVisible(line - 1);
    editor_->setFocus();
}
