/*
 * Builds the Edit menu's commands as actions of the window and keeps their enabled states current.
 * The constructor creates every item once. UpdateItems then recomputes them from the editor's
 * enabled state, selection, undo and redo, a cached clipboard flag and the find bar's text. It
 * runs on clipboard, text, selection and modification signals, before the menu opens, and from an
 * event filter on the editor. The find bar is created only on first use, through the factory given
 * to the constructor.
 */
#include "ui/edit_menu.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMimeData>

#include "editor/line_commands.h"
#include "ui/find_bar.h"
#include "ui/window_command.h"

namespace {

// Wraps a key combination so the brace lists given to MakeCommand hold QKeySequence values.
QKeySequence Keys(QKeyCombination keys) {
    return QKeySequence(keys);
}

}  // namespace

TEditMenu::TEditMenu(QsciScintilla* editor, std::function<TFindBar*()> makeFindBar, QWidget* window)
    : QMenu(tr("&Edit"), window), editor_(editor), makeFindBar_(std::move(makeFindBar)), window_(window) {
    setObjectName(QStringLiteral("Edit1"));
    undo_ = MakeCommand(window, "EditUndo1", "&Undo", [this] { editor_->undo(); }, {Keys(Qt::CTRL | Qt::Key_Z)});
    redo_ = MakeCommand(window, "EditRedo1", "&Redo", [this] { editor_->redo(); },
                        {Keys(Qt::CTRL | Qt::Key_Y), Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    cut_ = MakeCommand(window, "EditCut1", "Cu&t", [this] { editor_->cut(); }, {Keys(Qt::CTRL | Qt::Key_X)});
    copy_ = MakeCommand(window, "EditCopy1", "&Copy", [this] { editor_->copy(); }, {Keys(Qt::CTRL | Qt::Key_C)});
    paste_ = MakeCommand(window, "EditPaste1", "&Paste", [this] { editor_->paste(); }, {Keys(Qt::CTRL | Qt::Key_V)});
    selectAll_ = MakeCommand(window, "EditSelectAll1", "Select &All", [this] { editor_->selectAll(); },
                             {Keys(Qt::CTRL | Qt::Key_A)});
    // Find, Replace, Go to Line and the line commands need only an enabled editor. Find Next and
    // Find Previous also need text in the find bar, so they are kept in members.
    QAction* find =
        MakeCommand(window, "SearchFind1", "&Find...", [this] { FindBar()->OpenFind(); }, {Keys(Qt::CTRL | Qt::Key_F)});
    findNext_ = MakeCommand(window, "SearchFindNext1", "Find &Next", [this] { FindBar()->FindNext(); },
                            {Keys(QKeyCombination(Qt::Key_F3))});
    findPrevious_ = MakeCommand(window, "SearchFindPrevious1", "Find Pre&vious", [this] { FindBar()->FindPrevious(); },
                                {Keys(Qt::SHIFT | Qt::Key_F3)});
    QAction* replace = MakeCommand(window, "SearchReplace1", "R&eplace...", [this] { FindBar()->OpenReplace(); },
                                   {Keys(Qt::CTRL | Qt::Key_H)});
    QAction* goToLine = MakeCommand(window, "SearchGoToLine1", "&Go to Line...", [this] { GoToLineExecute(); },
                                    {Keys(Qt::CTRL | Qt::Key_G)});
    QAction* comment = MakeCommand(window, "EditToggleComment1", "Toggle Co&mment", [this] { ToggleComment(editor_); },
                                   {Keys(Qt::CTRL | Qt::Key_Slash)});
    QAction* indent = MakeCommand(window, "EditIndent1", "&Indent Selection", [this] { IndentLines(editor_, true); },
                                  {Keys(Qt::CTRL | Qt::Key_BracketRight)});
    QAction* unindent = MakeCommand(window, "EditUnindent1", "Unin&dent Selection",
                                    [this] { IndentLines(editor_, false); }, {Keys(Qt::CTRL | Qt::Key_BracketLeft)});
    always_ = {find, replace, goToLine, comment, indent, unindent};

    addActions({undo_, redo_});
    addSeparator();
    addActions({cut_, copy_, paste_, selectAll_});
    addSeparator();
    addActions({find, findNext_, findPrevious_, replace, goToLine});
    addSeparator();
    addActions({comment, indent, unindent});

    QClipboard* clipboard = QApplication::clipboard();
    // The flag is cached here, so UpdateItems reads a stored value instead of the clipboard on
    // every selection change.
    auto readClipboard = [this, clipboard] {
        const QMimeData* data = clipboard->mimeData();
        clipboardHasText_ = data && data->hasText();
        UpdateItems();
    };
    connect(clipboard, &QClipboard::dataChanged, this, readClipboard);
    connect(editor, &QsciScintilla::textChanged, this, &TEditMenu::UpdateItems);
    // SCN_UPDATEUI fires for many display updates, but only a selection change alters the items.
    connect(editor, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (updated & QsciScintillaBase::SC_UPDATE_SELECTION) UpdateItems();
    });
    connect(editor, &QsciScintilla::modificationChanged, this, &TEditMenu::UpdateItems);  // a load empties the undo
    connect(this, &QMenu::aboutToShow, this, &TEditMenu::UpdateItems);
    // Lets enabled changes and shortcut checks on the editor refresh the items; see eventFilter.
    editor->installEventFilter(this);
    // Sets the clipboard flag and every item's state before any signal arrives.
    readClipboard();
}

TFindBar* TEditMenu::FindBar() {
    // Until the first call findBar_ is null, and Find Next and Find Previous stay disabled. After
    // it, the bar's text changes refresh them.
    if (!findBar_) {
        findBar_ = makeFindBar_();
        connect(findBar_, &TFindBar::textPresenceChanged, this, &TEditMenu::UpdateItems);
    }
    return findBar_;
}

void TEditMenu::UpdateItems() {
    const bool on = editor_->isEnabled();
    // SCI_GETSELECTIONEMPTY returns 0 when something is selected.
    const bool selected = editor_->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEMPTY) == 0;
    undo_->setEnabled(on && editor_->isUndoAvailable());
    redo_->setEnabled(on && editor_->isRedoAvailable());
    cut_->setEnabled(on && selected);
    copy_->setEnabled(on && selected);
    // Paste follows the cached clipboard flag, not the clipboard at this moment.
    paste_->setEnabled(on && clipboardHasText_);
    // Select All needs at least one character in the document.
    selectAll_->setEnabled(on && editor_->length() > 0);
    const bool findText = findBar_ && findBar_->HasText();
    findNext_->setEnabled(on && findText);
    findPrevious_->setEnabled(on && findText);
    for (QAction* action : always_) action->setEnabled(on);
}

bool TEditMenu::eventFilter(QObject* watched, QEvent* event) {
    // A key is offered to the shortcuts only after the focused editor has seen
    // it: the items are up to date then, also when the selection changed
    // without a screen update since.
    if (watched == editor_ && (event->type() == QEvent::EnabledChange || event->type() == QEvent::ShortcutOverride))
        UpdateItems();
    // Toggle Comment is the main keyboard's slash: the keypad's Ctrl+slash is
    // kept by the editor, where it does nothing, like the keypad's zoom keys.
    if (watched == editor_ && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad slash carries KeypadModifier. Accepting the override hands the key to the
        // editor instead of the shortcut.
        if (key->key() == Qt::Key_Slash && (key->modifiers() & Qt::KeypadModifier)) {
            key->accept();
            return true;
        }
    }
    return QMenu::eventFilter(watched, event);
}

void TEditMenu::GoToLineExecute() {
    int line = 0, index = 0;
    editor_->getCursorPosition(&line, &index);
    // An empty editor still counts as one line, so the range 1 to count is never empty.
    const int count = std::max(editor_->lines(), 1);
    QInputDialog dialog(window_);
    dialog.setObjectName(QStringLiteral("GoToLineDialog"));
    dialog.setWindowTitle(tr("Go to Line"));
    dialog.setLabelText(tr("Line number (1 - %1):").arg(count));
    dialog.setInputMode(QInputDialog::IntInput);
    dialog.setIntRange(1, count);
    dialog.setIntValue(line + 1);
    if (dialog.exec() != QDialog::Accepted) return;
    // The one-based number is passed on as entered.
    GoToLine(editor_, dialog.intValue());
    // Focus returns to the editor so typing continues at the new line.
    editor_->setFocus();
}
