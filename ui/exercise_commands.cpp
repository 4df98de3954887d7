// Exercises: scripts installed with a target picture to match. One opens as
// a new document, like an example, and keeps its target for its runs.
#include <QImage>
#include <QMenu>
#include <cstring>
#include <exception>

#include "run/png_picture.h"
#include "ui/frm_main.h"

using namespace velinto;

void TFrmMain::FillExercisesMenu() {
    FillScriptMenu(FileExercises1, FPaths.FAppDir + "exercises/", "FileExercise",
                   [this](const std::string& path) { FileExercise1Execute(path); });
}

void TFrmMain::FileExercise1Execute(const std::string& path) {
    FileExample1Execute(path);
    FTarget.Open(TargetPathBeside(path));
}

QImage TFrmMain::TargetOfRun() const {
    const std::string path = FTarget.PathFor(FDocument.FFileName);
    if (path.empty()) return {};
    DecodedPicture target;
    try {
        target = DecodePngFile(path);
    } catch (const std::exception&) {
        return {};  // a target that cannot be read leaves the picture alone
    }
    QImage image(static_cast<int>(target.width), static_cast<int>(target.height), QImage::Format_RGBA8888);
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), target.rgba.data() + size_t(y) * target.width * 4, size_t(target.width) * 4);
    return image;
}
