// Exercises: scripts installed with a target picture to match. One opens as
// a new document, like an example, and keeps its target for its runs, also
// through Save As; a script saved from one names it in a line of its own, by
// which it finds the target again when opened.
#include <Qsci/qsciscintilla.h>

#include <QImage>
#include <QMenu>

#include "editor/editor_buffer.h"
#include "editor/exercise_line.h"
#include "ui/frm_main.h"
#include "ui/target_loader.h"

using namespace velinto;

void TFrmMain::FillExercisesMenu() {
    FillScriptMenu(FileExercises1, FPaths.FAppDir + "exercises/", "FileExercise",
                   [this](const std::string& path) { FileExercise1Execute(path); });
}

void TFrmMain::FileExercise1Execute(const std::string& path) {
    FileExample1Execute(path);
    FTarget.Open(TargetPathBeside(path));
}

void TFrmMain::FindExerciseOfOpened(const std::string& fileName) {
    const std::string target = FindExerciseTarget(fileName, EditorBuffer(SynEditor), FPaths.FAppDir + "exercises/");
    if (!target.empty()) FTarget.Open(target);
}

void TFrmMain::KeepExerciseThroughSaveAs() {
    const std::string target = FTarget.PathFor(FDocument.FFileName);
    if (target.empty()) return;
    FTarget.Open(target);
    const auto line = ExerciseLineFor(EditorBuffer(SynEditor), ExerciseNameOfTarget(target));
    if (line)
        SynEditor->SendScintilla(QsciScintilla::SCI_INSERTTEXT, static_cast<unsigned long>(line->at),
                                 line->text.c_str());
}

std::string TFrmMain::TargetPathOfRun() const {
    return FTarget.PathFor(FDocument.FFileName);
}

QImage TFrmMain::TargetOfRun() const {
    return FTargetLoader->Get(TargetPathOfRun());
}
