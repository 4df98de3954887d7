/*
 * Hooks into a Scintilla editor as an event filter and a listener to its signals, turning typed
 * characters into a word list and a call tip. An added character leads to OfferWords or
 * UpdateCallTip. A word chosen from the list reaches TakeWord, which inserts it with its "(" and
 * records the caret so that the key filter can swallow a second "(". Caret moves re-mark the
 * current argument. The drawing functions come from a callback that runs once, when first needed,
 * and are kept together with their names.
 */
#include "editor/completion_source.h"

#include <Qsci/qsciscintilla.h>

#include <QFile>
#include <QKeyEvent>
#include <algorithm>
#include <string_view>
#include <utility>

#include "editor/ascii_case.h"
#include "editor/call_context.h"
#include "editor/completion_words.h"
#include "editor/php_names.h"
#include "editor/scintilla_calls.h"

using namespace velinto;

namespace {

using Sci = QsciScintillaBase;

// A call open further back than this is not looked for.
constexpr long kCallLookBackLines = 20;
constexpr int kListRows = 10;

}  // namespace

TCompletionSource::TCompletionSource(QsciScintilla* editor, std::function<std::vector<DrawingFunction>()> functions)
    : QObject(editor), editor_(editor), source_(std::move(functions)) {
    setObjectName(QStringLiteral("CompletionSource"));
    // Everything is offered here, nothing by the editor's own sources.
    editor->setAutoCompletionSource(QsciScintilla::AcsNone);
    editor->setCallTipsStyle(QsciScintilla::CallTipsNone);
    // Matching ignores case as PHP names do; Scintilla sorts the list itself, hides it when
    // nothing matches and cancels it when the caret moves before where it opened.
    SendToEditor(editor, Sci::SCI_AUTOCSETIGNORECASE, 1);
    SendToEditor(editor, Sci::SCI_AUTOCSETCASEINSENSITIVEBEHAVIOUR, Sci::SC_CASEINSENSITIVEBEHAVIOUR_IGNORECASE);
    SendToEditor(editor, Sci::SCI_AUTOCSETORDER, Sci::SC_ORDER_PERFORMSORT);
    SendToEditor(editor, Sci::SCI_AUTOCSETAUTOHIDE, 1);
    SendToEditor(editor, Sci::SCI_AUTOCSETCANCELATSTART, 1);
    SendToEditor(editor, Sci::SCI_AUTOCSETMAXHEIGHT, kListRows);

    // The filter must see keys before the editor does, to swallow a repeated "(" and to take Esc.
    editor->installEventFilter(this);
    connect(editor, &QsciScintillaBase::SCN_CHARADDED, this, &TCompletionSource::CharAdded);
    connect(editor, qOverload<const char*, int, int, int>(&QsciScintillaBase::SCN_AUTOCSELECTION), this,
            [this](const char* word, int position, int, int) { TakeWord(word, position); });
    connect(editor, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        // Only while a tip is open, so moving the caret re-marks the argument or closes the tip
        // but never opens one.
        if ((updated & Sci::SC_UPDATE_SELECTION) && editor_->isCallTipActive()) UpdateCallTip(false);
    });
}

bool TCompletionSource::eventFilter(QObject* watched, QEvent* event) {
    // The "(" a completion brought is typed over by the next key when that is
    // "(" with the caret still after it; any other key (a modifier alone
    // aside) ends the chance, and so does a caret moved elsewhere.
    if (watched == editor_ && typeOver_ >= 0 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool modifierAlone = key->key() == Qt::Key_Shift || key->key() == Qt::Key_Control ||
                                   key->key() == Qt::Key_Alt || key->key() == Qt::Key_Meta ||
                                   key->key() == Qt::Key_AltGr;
        if (!modifierAlone) {
            // Any such key uses up the chance, so typeOver_ is reset before it is checked.
            const long at = std::exchange(typeOver_, -1);
            const long caret = SendToEditor(editor_, Sci::SCI_GETCURRENTPOS);
            // Swallowed only with one caret, no selection, the caret where the word left it and a
            // "(" just to its left; the caret stays after that "(".
            const bool over = key->text() == QStringLiteral("(") && caret == at &&
                              SendToEditor(editor_, Sci::SCI_GETSELECTIONS) == 1 &&
                              SendToEditor(editor_, Sci::SCI_GETANCHOR) == caret && at > 0 &&
                              SendToEditor(editor_, Sci::SCI_GETCHARAT, static_cast<unsigned long>(at - 1)) == '(';
            if (over) return true;
        }
    }
    // Esc closes the list or the tip. The editor's own key map leaves Esc to
    // the window (Stop), which has it only while the editor is disabled.
    if (watched == editor_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier &&
        (editor_->isListActive() || editor_->isCallTipActive())) {
        SendToEditor(editor_, Sci::SCI_CANCEL);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

std::vector<DrawingFunction> TCompletionSource::BuiltInFunctions() {
    QFile reference(QStringLiteral(":/docs/drawing.md"));
    if (!reference.open(QIODevice::ReadOnly)) return {};
    const QByteArray text = reference.readAll();
    return ParseDrawingReference(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

QString TCompletionSource::ChosenWord() const {
    if (!editor_->isListActive()) return {};
    // Asked first without a buffer for the length of the text, then again to fill a buffer of that
    // size.
    QByteArray word(static_cast<int>(SendToEditor(editor_, Sci::SCI_AUTOCGETCURRENTTEXT)), '\0');
    editor_->SendScintilla(Sci::SCI_AUTOCGETCURRENTTEXT, 0UL, static_cast<void*>(word.data()));
    return QString::fromUtf8(word.constData());
}

QString TCompletionSource::CallTip() const {
    return editor_->isCallTipActive() ? tip_ : QString();
}

QString TCompletionSource::MarkedArgument() const {
    return editor_->isCallTipActive() ? marked_ : QString();
}

void TCompletionSource::CharAdded(int ch) {
    // A "(" may open a tip; ",", ")" and other characters only update a tip already open.
    if (ch == '(' || ch == ',' || ch == ')' || editor_->isCallTipActive()) UpdateCallTip(ch == '(');
    // Bytes from 0x80 up are parts of UTF-8 characters and start a list as a name character does;
    // an open list narrows itself as typing goes on.
    if ((ch >= 0x80 || IsNameChar(static_cast<char>(ch))) && !editor_->isListActive()) OfferWords();
}

void TCompletionSource::LoadFunctions() const {
    // source_ is cleared after its one call, so the functions and names are filled once and later
    // calls return here.
    if (!source_) return;
    functions_ = source_();
    source_ = nullptr;
    for (const DrawingFunction& f : functions_) names_.push_back(f.name);
}

void TCompletionSource::OfferWords() {
    // With several carets no list is offered.
    if (SendToEditor(editor_, Sci::SCI_GETSELECTIONS) != 1) return;
    LoadFunctions();
    const auto caret = static_cast<std::size_t>(SendToEditor(editor_, Sci::SCI_GETCURRENTPOS));
    const std::string_view text = EditorBytes(editor_);
    const std::vector<Completion> words = CompletionsAt(text, caret, names_);
    if (words.empty()) return;
    std::string list;
    for (const Completion& c : words) {
        if (!list.empty()) list += ' ';
        list += c.word;
    }
    // How much of the word lies before the caret, so the list matches against it.
    const std::size_t typed = caret - WordBefore(text, caret).begin;
    editor_->SendScintilla(Sci::SCI_AUTOCSHOW, static_cast<unsigned long>(typed), list.c_str());
}

void TCompletionSource::TakeWord(const char* word, int wordStart) {
    // The word replaces what was typed of it; a function comes with its "(",
    // and a drawing function's parameters show. One undo step.
    SendToEditor(editor_, Sci::SCI_AUTOCCANCEL);
    const std::string chosen(word);
    // A word beginning with "$" is a variable; other words count as functions when they are
    // drawing functions or appear in the sorted PHP function words that binary_search needs.
    const bool function =
        !chosen.empty() && chosen.front() != '$' &&
        (Function(chosen) || std::binary_search(PhpFunctionWords().begin(), PhpFunctionWords().end(), chosen));
    const long caret = SendToEditor(editor_, Sci::SCI_GETCURRENTPOS);
    // When a "(" already follows the caret, none is added and the caret moves past the one there.
    const bool opened = SendToEditor(editor_, Sci::SCI_GETCHARAT, static_cast<unsigned long>(caret)) == '(';
    const std::string text = chosen + (function && !opened ? "(" : "");
    editor_->beginUndoAction();
    SendToEditor(editor_, Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(wordStart), caret);
    editor_->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(text.size()), text.c_str());
    editor_->endUndoAction();
    SendToEditor(editor_, Sci::SCI_GOTOPOS,
                 static_cast<unsigned long>(wordStart + static_cast<long>(text.size()) + (opened ? 1 : 0)));
    if (function) {
        // The next key, if it is "(", is swallowed by the filter at this position.
        typeOver_ = SendToEditor(editor_, Sci::SCI_GETCURRENTPOS);
        UpdateCallTip(true);
    }
}

void TCompletionSource::UpdateCallTip(bool open) {
    const long caret = SendToEditor(editor_, Sci::SCI_GETCURRENTPOS);
    const long line = SendToEditor(editor_, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret));
    // Only the caret's line and the kCallLookBackLines lines before it are scanned, so positions
    // found in `before` are offsets from `from`.
    const long from = SendToEditor(editor_, Sci::SCI_POSITIONFROMLINE,
                                   static_cast<unsigned long>(std::max(0L, line - kCallLookBackLines)));
    const std::string_view before =
        EditorBytes(editor_).substr(static_cast<std::size_t>(from), static_cast<std::size_t>(caret - from));
    const std::optional<CallContext> call =
        OpenCallAt(before, [this](std::string_view name) { return Function(std::string(name)) != nullptr; });
    const DrawingFunction* function = call ? Function(call->name) : nullptr;
    // Outside any drawing function's call, an open tip is closed.
    if (!function) {
        if (editor_->isCallTipActive()) SendToEditor(editor_, Sci::SCI_CALLTIPCANCEL);
        return;
    }
    const std::string tip = CallTipText(*function);
    // The tip is redrawn only when none is open or another function's text is due; without `open`,
    // a closed tip stays closed.
    if (!editor_->isCallTipActive() || QString::fromStdString(tip) != tip_) {
        if (!open && !editor_->isCallTipActive()) return;
        editor_->SendScintilla(Sci::SCI_CALLTIPSHOW,
                               static_cast<unsigned long>(from + static_cast<long>(call->nameBegin)), tip.c_str());
        tip_ = QString::fromStdString(tip);
    }
    const auto [begin, end] = CallTipParameter(*function, call->argument);
    // The mark is set on every update, because commas move the current argument.
    SendToEditor(editor_, Sci::SCI_CALLTIPSETHLT, static_cast<unsigned long>(begin), static_cast<long>(end));
    marked_ = QString::fromStdString(tip.substr(begin, end - begin));
}

const DrawingFunction* TCompletionSource::Function(const std::string& name) const {
    LoadFunctions();
    for (const DrawingFunction& f : functions_)
        if (EqualsNoCase(name, f.name)) return &f;
    return nullptr;
}
