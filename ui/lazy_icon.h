#pragma once
#include <QIcon>
#include <QString>

namespace velinto {

// An icon read from its file only when it is first drawn or measured. Reading
// an SVG icon parses it and loads the SVG icon engine, which the window would
// otherwise pay for before it is first shown.
QIcon LazyIcon(const QString& fileName);

}  // namespace velinto
