// A command of the window: an action of the window, so its shortcut works on
// every page and in every menu, whose handler runs at the action boundary.
// Every command is made here, whatever part owns it: the window's own, the
// Edit and View menus, the items listing installed scripts.
#pragma once

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>

class QWidget;

class TCommand : public QAction {
    Q_OBJECT
public:
    TCommand(QWidget* window, const QString& name, const QString& caption, std::function<void()> handler);

    // Runs the handler; errors pass on to the caller (the action boundary
    // shows them). A click runs it through the guard.
    void Run() const { handler_(); }

private:
    std::function<void()> handler_;
};

// The translation context of every command's caption.
inline constexpr const char* kCommandContext = "Command";

// Makes the command `name` of `window`: its caption `caption` through tr()
// (in the context "Command"), bound to `keys`, running `handler` when
// triggered. It shows no tooltip.
TCommand* MakeCommand(QWidget* window, const char* name, const char* caption, std::function<void()> handler,
                      const QList<QKeySequence>& keys = {});

// The same for a caption that is no text of the program but comes with what
// the command opens (the title of an installed script): shown as it is.
TCommand* MakeCommand(QWidget* window, const QString& name, const QString& shownCaption, std::function<void()> handler);
