/*
 * A find-and-replace bar for a QsciScintilla editor. It reads the editor's selection and raw UTF-8
 * bytes through Scintilla messages, searches them with velinto::FindForward and FindBackward, then
 * selects and scrolls to each match, so every position is a byte offset. anchor_ is the one piece
 * of state shared between typing and the buttons: Open sets it to the selection start, and
 * FindNext and FindPrevious move it to the start of the match they found, so further typing
 * searches again from the current match. Event filters on both fields and on the editor turn
 * Enter, Shift+Enter and Esc into bar commands.
 */
#include "ui/find_bar.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <vector>

#include "editor/scintilla_calls.h"
#include "editor/text_search.h"

namespace {

using Sci = QsciScintillaBase;

// Object names let tools find the buttons. With auto-default off, no button becomes the default
// that Enter presses; Enter in the fields is handled by eventFilter instead.
QPushButton* Button(const char* name, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TFindBar::TFindBar(QsciScintilla* editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    setObjectName(QStringLiteral("FindBar"));
    find_ = new QLineEdit(this);
    find_->setObjectName(QStringLiteral("FindText"));
    find_->setPlaceholderText(tr("Find"));
    replace_ = new QLineEdit(this);
    replace_->setObjectName(QStringLiteral("ReplaceText"));
    replace_->setPlaceholderText(tr("Replace with"));
    matchCase_ = new QCheckBox(tr("Match &case"), this);
    matchCase_->setObjectName(QStringLiteral("FindMatchCase"));
    wholeWord_ = new QCheckBox(tr("&Whole word"), this);
    wholeWord_->setObjectName(QStringLiteral("FindWholeWord"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("FindStatus"));
    QPushButton* next = Button("FindNextButton", tr("&Next"), this);
    QPushButton* previous = Button("FindPreviousButton", tr("&Previous"), this);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("FindClose"));
    close->setText(tr("\u00D7"));
    close->setAutoRaise(true);

    // The replace field and its two buttons share one row, so Open can show or hide them all with
    // one setVisible.
    replaceRow_ = new QWidget(this);
    QPushButton* replaceOne = Button("ReplaceButton", tr("Rep&lace"), replaceRow_);
    QPushButton* replaceAll = Button("ReplaceAllButton", tr("Replace &All"), replaceRow_);
    // replace_ was made as a child of the bar; moving it into the row makes it hide and show with
    // the row.
    replace_->setParent(replaceRow_);
    auto* replaceLayout = new QHBoxLayout(replaceRow_);
    replaceLayout->setContentsMargins(0, 0, 0, 0);
    replaceLayout->addWidget(replace_, 1);
    replaceLayout->addWidget(replaceOne);
    replaceLayout->addWidget(replaceAll);
    replaceLayout->addStretch(1);

    auto* findRow = new QHBoxLayout;
    findRow->addWidget(find_, 1);
    findRow->addWidget(previous);
    findRow->addWidget(next);
    findRow->addWidget(matchCase_);
    findRow->addWidget(wholeWord_);
    findRow->addWidget(status_, 1);
    findRow->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    layout->addLayout(findRow);
    layout->addWidget(replaceRow_);
    // The bar stays hidden until Open shows it.
    hide();

    // Typing finds from where the search began, so the first place that holds the text shows.
    connect(find_, &QLineEdit::textEdited, this, [this] {
        // textEdited fires only on the user's own edits, not on Open's setText, so a prefilled
        // selection does not start a search. Clearing the field also clears the red "Not found"
        // state.
        if (HasText())
            Find(false, anchor_);
        else
            ShowFound(true);
    });
    // textChanged also fires on setText. hadText_ remembers the last state, so the signal fires
    // only when the field goes from empty to not empty or back.
    connect(find_, &QLineEdit::textChanged, this, [this] {
        if (HasText() != hadText_) {
            hadText_ = HasText();
            emit textPresenceChanged();
        }
    });
    for (QCheckBox* option : {matchCase_, wholeWord_})
        connect(option, &QCheckBox::toggled, this, [this] {
            // A changed option searches again from anchor_, so the selected match can move to
            // another place or turn into "Not found".
            if (HasText()) Find(false, anchor_);
        });
    connect(next, &QPushButton::clicked, this, &TFindBar::FindNext);
    connect(previous, &QPushButton::clicked, this, &TFindBar::FindPrevious);
    connect(replaceOne, &QPushButton::clicked, this, &TFindBar::ReplaceOne);
    connect(replaceAll, &QPushButton::clicked, this, &TFindBar::ReplaceAll);
    connect(close, &QToolButton::clicked, this, &TFindBar::Close);
    find_->installEventFilter(this);
    replace_->installEventFilter(this);
    editor_->installEventFilter(this);
}

void TFindBar::OpenFind() {
    Open(false);
}

void TFindBar::OpenReplace() {
    Open(true);
}

void TFindBar::Open(bool replace) {
    // Both positions are byte offsets into the document; with no selection they are equal.
    const long start = SendToEditor(editor_, Sci::SCI_GETSELECTIONSTART);
    const long end = SendToEditor(editor_, Sci::SCI_GETSELECTIONEND);
    if (end > start) {
        // The pointer addresses end - start bytes of the document, which are not null-terminated,
        // hence the explicit length given to fromUtf8.
        const auto* text = reinterpret_cast<const char*>(
            SendToEditor(editor_, Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
        const QString selected = QString::fromUtf8(text, end - start);
        // A line edit holds one line, so a selection that spans lines leaves the previous find
        // text in place.
        if (!selected.contains('\n') && !selected.contains('\r')) find_->setText(selected);
    }
    // Typing then searches from the selection start. If "foo" is selected at 10, typing "foo"
    // finds that same place at 10 rather than the next one.
    anchor_ = start;
    replaceRow_->setVisible(replace);
    show();
    // Clears any red state left from the bar's last use.
    ShowFound(true);
    find_->setFocus();
    find_->selectAll();
}

void TFindBar::Close() {
    hide();
    editor_->setFocus();
}

bool TFindBar::HasText() const {
    return !find_->text().isEmpty();
}

velinto::SearchOptions TFindBar::Options() const {
    return {matchCase_->isChecked(), wholeWord_->isChecked()};
}

QByteArray TFindBar::Needle() const {
    return find_->text().toUtf8();
}

bool TFindBar::SearchAndSelect(long from, long to) {
    const QByteArray needle = Needle();
    const std::string_view text = EditorBytes(editor_);
    const std::string_view what(needle.constData(), static_cast<std::size_t>(needle.size()));
    // The range is normalised, and the order of from and to alone picks the direction. A call with
    // from == to searches forward over an empty range.
    const auto begin = static_cast<std::size_t>(std::min(from, to));
    const auto end = static_cast<std::size_t>(std::max(from, to));
    const std::optional<std::size_t> found = from > to ? velinto::FindBackward(text, what, begin, end, Options())
                                                       : velinto::FindForward(text, what, begin, end, Options());
    if (!found) return false;
    const long at = static_cast<long>(*found);
    // SCI_SETSELECTION takes the caret first, then the anchor. A needle of 2 bytes found at 5
    // selects 5..7 with the caret at 7.
    SendToEditor(editor_, Sci::SCI_SETSELECTION, static_cast<unsigned long>(at + needle.size()), at);
    SendToEditor(editor_, Sci::SCI_SCROLLRANGE, static_cast<unsigned long>(at), at + needle.size());
    return true;
}

bool TFindBar::Find(bool backward, long from) {
    if (!HasText()) return false;
    const long length = SendToEditor(editor_, Sci::SCI_GETLENGTH);
    // Wrapping round works by searching a second time over the whole document. With length 100 and
    // a forward search from 80, [80,100) is tried first, then [0,100); a backward search tries
    // before from first, then [0,length) from its end.
    const bool found = backward ? SearchAndSelect(from, 0) || SearchAndSelect(length, 0)
                                : SearchAndSelect(from, length) || SearchAndSelect(0, length);
    ShowFound(found);
    return found;
}

bool TFindBar::FindNext() {
    // Starting from the selection end skips the match that is selected now.
    anchor_ = SendToEditor(editor_, Sci::SCI_GETSELECTIONEND);
    const bool found = Find(false, anchor_);
    // The anchor moves to the match's start, so adding letters in the field keeps matching at that
    // same place.
    if (found) anchor_ = SendToEditor(editor_, Sci::SCI_GETSELECTIONSTART);
    return found;
}

bool TFindBar::FindPrevious() {
    const bool found = Find(true, SendToEditor(editor_, Sci::SCI_GETSELECTIONSTART));
    if (found) anchor_ = SendToEditor(editor_, Sci::SCI_GETSELECTIONSTART);
    return found;
}

void TFindBar::ReplaceOne() {
    const long start = SendToEditor(editor_, Sci::SCI_GETSELECTIONSTART);
    const long end = SendToEditor(editor_, Sci::SCI_GETSELECTIONEND);
    if (HasText() && end > start) {
        // The selection is replaced only when it is a place that holds the text.
        const QByteArray needle = Needle();
        const std::string_view what(needle.constData(), static_cast<std::size_t>(needle.size()));
        // The selection must be exactly one match under the current options. Checking the length
        // first keeps FindForward from accepting a longer selection that only contains the text.
        if (end - start == needle.size() &&
            velinto::FindForward(EditorBytes(editor_), what, static_cast<std::size_t>(start),
                                 static_cast<std::size_t>(end), Options())) {
            const QByteArray with = replace_->text().toUtf8();
            // Replacing through the target leaves the rest of the document untouched. The explicit
            // byte length is what REPLACETARGET inserts.
            SendToEditor(editor_, Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(start), end);
            editor_->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(with.size()), with.constData());
            // With the caret placed after the inserted text, FindNext starts beyond it. Replacing
            // "a" with "aa" therefore does not match its own result again.
            SendToEditor(editor_, Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(start + with.size()));
        }
    }
    // This runs even when nothing was replaced, so the first press only selects the next match.
    FindNext();
}

int TFindBar::ReplaceAll() {
    if (!HasText()) return 0;
    const QByteArray needle = Needle();
    const QByteArray with = replace_->text().toUtf8();
    // The places are found first and the text between the first and the last
    // is replaced at once: one change of the document, however many places.
    const std::string_view text = EditorBytes(editor_);
    const std::string_view what(needle.constData(), static_cast<std::size_t>(needle.size()));
    std::vector<std::pair<long, long>> places;
    for (std::size_t from = 0;;) {
        const std::optional<std::size_t> found = velinto::FindForward(text, what, from, text.size(), Options());
        if (!found) break;
        places.emplace_back(static_cast<long>(*found), static_cast<long>(*found + what.size()));
        // Skipping past each match keeps the places from overlapping. In "aaa" searching "aa"
        // finds only 0; the next search starts at 2.
        from = *found + what.size();
    }
    ShowFound(!places.empty());
    if (places.empty()) return 0;
    QByteArray replaced;
    long at = places.front().first;
    // The gaps between matches are copied and `with` is put in place of each match. For "xAyAz",
    // "A" replaced by "BB": places (1,2) and (3,4), replaced = "BByBB", target [1,4).
    for (const auto& [begin, end] : places) {
        replaced.append(text.data() + at, begin - at).append(with);
        at = end;
    }
    // `text` views the editor's own buffer, which is why `replaced` is fully built before the
    // document changes here.
    editor_->beginUndoAction();
    SendToEditor(editor_, Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(places.front().first),
                 places.back().second);
    editor_->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(replaced.size()), replaced.constData());
    editor_->endUndoAction();
    // Leaves the caret just after the last replacement, at the first place's start plus the new
    // block's length.
    SendToEditor(editor_, Sci::SCI_GOTOPOS, static_cast<unsigned long>(places.front().first + replaced.size()));
    const int count = static_cast<int>(places.size());
    // %n takes the plural form that the translation gives for count.
    status_->setText(tr("%n replaced", nullptr, count));
    return count;
}

void TFindBar::ShowFound(bool found) {
    status_->setText(found ? QString() : tr("Not found"));
    QPalette palette = find_->palette();
    // The normal colour is read from the bar's own palette, not the field's, so it is never the
    // red this function painted earlier.
    palette.setColor(QPalette::Base, found ? QWidget::palette().color(QPalette::Base) : QColor(0xFF, 0xD6, 0xD6));
    find_->setPalette(palette);
}

void TFindBar::keyPressEvent(QKeyEvent* event) {
    // Esc pressed in any of the bar's children reaches here unless a child consumed it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TFindBar::eventFilter(QObject* watched, QEvent* event) {
    // The running mode disables the editor: the bar goes, so Esc is Stop's again.
    if (watched == editor_ && event->type() == QEvent::EnabledChange && !editor_->isEnabled()) hide();
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == find_ && enter) {
        if (key->modifiers() & Qt::ShiftModifier)
            FindPrevious();
        else
            FindNext();
        // Returning true consumes Enter, so the line edit does not process it as well.
        return true;
    }
    if (watched == replace_ && enter) {
        ReplaceOne();
        return true;
    }
    // Esc in the editor closes an open bar once no list or tip of the editor's own is left to close.
    if (watched == editor_ && key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && isVisible() &&
        !editor_->isListActive() && !editor_->isCallTipActive()) {
        Close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
