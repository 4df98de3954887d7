// A command of a menu beyond the action list: an action of the window, so
// its shortcut works on every page, whose handler runs at the action boundary.
#pragma once

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <functional>

// Makes the action `name` with `caption` and `keys` in `window`, running
// `handler` when triggered. It shows no tooltip.
QAction* MakeMenuCommand(QWidget* window, const char* name, const char* caption, const QList<QKeySequence>& keys,
                         std::function<void()> handler);
