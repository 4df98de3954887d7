/*
 * Builds each window command as an action of the window, which owns it and keeps it in its own
 * action list so shortcuts reach it; a trigger runs the handler through the guard. The two
 * overloads differ only in translating the caption and binding keys.
 */
#include "ui/window_command.h"

#include <QCoreApplication>
#include <QWidget>

#include "ui/action_guard.h"

TCommand::TCommand(QWidget* window, const QString& name, const QString& caption, std::function<void()> handler)
    : QAction(caption, window), handler_(std::move(handler)) {
    setObjectName(name);
    setToolTip(QString());
    window->addAction(this);
    // The guard names the command by its caption, without the mnemonic.
    connect(this, &QAction::triggered, window,
            [this, window] { velinto::Guarded(window, handler_, iconText().toStdString()); });
}

TCommand* MakeCommand(QWidget* window, const char* name, const char* caption, std::function<void()> handler,
                      const QList<QKeySequence>& keys) {
    // The caption is looked up in the "Command" context, so a translation keyed by that context
    // applies.
    auto* command = new TCommand(window, QString::fromUtf8(name), QCoreApplication::translate(kCommandContext, caption),
                                 std::move(handler));
    command->setShortcuts(keys);
    return command;
}

TCommand* MakeCommand(QWidget* window, const QString& name, const QString& shownCaption,
                      std::function<void()> handler) {
    // The caption stays untranslated and no keys are bound.
    return new TCommand(window, name, shownCaption, std::move(handler));
}
