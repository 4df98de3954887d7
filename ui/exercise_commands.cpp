// Exercises: scripts installed with a target picture to match. One opens as
// a new document, like an example, and keeps its target for its runs.
#include <QImage>
#include <QMenu>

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

std::string TFrmMain::TargetPathOfRun() const {
    return FTarget.PathFor(FDocument.FFileName);
}

QImage TFrmMain::TargetOfRun() const {
    return FTargetLoader->Get(TargetPathOfRun());
}
