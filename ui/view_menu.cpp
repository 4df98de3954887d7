#include "ui/view_menu.h"

#include <Qsci/qsciscintilla.h>

#include <QEvent>

#include "editor/editor_setup.h"
#include "ui/menu_command.h"

using velinto::ZoomStep;

TViewMenu::TViewMenu(QsciScintilla* editor, QWidget* window) : QMenu(QStringLiteral("&View"), window), editor_(editor) {
    setObjectName(QStringLiteral("View1"));
    // Zoom In and Out are the zoom keys' steps; the keys, which act on their
    // release, are shown beside them rather than bound a second time.
    zoom_ = {
        MakeMenuCommand(window, "ViewZoomIn1", "Zoom &In\tCtrl++", {}, [this] { ZoomEditor(editor_, ZoomStep::In); }),
        MakeMenuCommand(window, "ViewZoomOut1", "Zoom &Out\tCtrl+-", {},
                        [this] { ZoomEditor(editor_, ZoomStep::Out); }),
        MakeMenuCommand(window, "ViewNormalSize1", "&Normal Size", {QKeySequence(Qt::CTRL | Qt::Key_0)},
                        [this] { ZoomEditor(editor_, ZoomStep::Normal); }),
    };
    addActions(zoom_);
    editor->installEventFilter(this);
}

bool TViewMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_ && event->type() == QEvent::EnabledChange)
        for (QAction* action : zoom_) action->setEnabled(editor_->isEnabled());
    return QMenu::eventFilter(watched, event);
}
