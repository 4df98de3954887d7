#include "ui/view_menu.h"

#include <Qsci/qsciscintilla.h>

#include <QEvent>

#include "editor/editor_setup.h"
#include "ui/window_command.h"

using velinto::ZoomStep;

TViewMenu::TViewMenu(QsciScintilla* editor, QWidget* window) : QMenu(tr("&View"), window), editor_(editor) {
    setObjectName(QStringLiteral("View1"));
    // Zoom In and Out are the zoom keys' steps; the keys, which act on their
    // release, are shown beside them rather than bound a second time.
    zoom_ = {
        MakeCommand(window, "ViewZoomIn1", "Zoom &In\tCtrl++", [this] { ZoomEditor(editor_, ZoomStep::In); }),
        MakeCommand(window, "ViewZoomOut1", "Zoom &Out\tCtrl+-", [this] { ZoomEditor(editor_, ZoomStep::Out); }),
        MakeCommand(window, "ViewNormalSize1", "&Normal Size", [this] { ZoomEditor(editor_, ZoomStep::Normal); },
                    {QKeySequence(Qt::CTRL | Qt::Key_0)}),
    };
    addActions(zoom_);
    editor->installEventFilter(this);
}

bool TViewMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_ && event->type() == QEvent::EnabledChange)
        for (QAction* action : zoom_) action->setEnabled(editor_->isEnabled());
    return QMenu::eventFilter(watched, event);
}
