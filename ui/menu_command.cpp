/*
 * Builds an action owned by the window whose trigger runs its handler through velinto::Guarded,
 * with the action's icon text as the third argument.
 */
#include "ui/menu_command.h"

#include <QWidget>

#include "ui/action_guard.h"

QAction* MakeMenuCommand(QWidget* window, const char* name, const char* caption, const QList<QKeySequence>& keys,
                         std::function<void()> handler) {
    auto* action = new QAction(QString::fromUtf8(caption), window);
    action->setObjectName(QString::fromUtf8(name));
    action->setShortcuts(keys);
    action->setToolTip(QString());
    window->addAction(action);
    QObject::connect(action, &QAction::triggered, window, [window, action, handler = std::move(handler)] {
        velinto::Guarded(window, handler, action->iconText().toStdString());
    });
    return action;
}
