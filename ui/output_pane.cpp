/*
 * A read-only pane for a script's printed output. ShowOutput fills and shows it, or clears and
 * hides it when nothing was printed, and sizeHint makes it as tall as its text up to ten lines.
 */
#include "ui/output_pane.h"

#include <QScrollBar>
#include <algorithm>

#include "editor/editor_setup.h"

namespace {

constexpr int kPointSize = 10;
constexpr int kMostLinesShown = 10;

}  // namespace

TOutputPane::TOutputPane(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName("MemOutput");
    setReadOnly(true);
    setFont(TextFont(kPointSize));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // With a fixed vertical policy, the layout takes sizeHint's height exactly.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);  // the picture above takes the room
    hide();
}

void TOutputPane::ShowOutput(const velinto::RunOutput& output) {
    if (output.bytes.empty()) {
        clear();
        hide();
        return;
    }
    QString text = QString::fromUtf8(output.bytes.data(), static_cast<qsizetype>(output.bytes.size()));
    if (output.cut) {
        // Keeps the cut notice on a line of its own.
        if (!text.endsWith('\n')) text += '\n';
        text += tr("\u2026 The rest was cut: only the first %1 lines (%2 KB at most) of the output are shown.")
                    .arg(velinto::kOutputShownLines)
                    .arg(velinto::kOutputShownBytes / 1024);
    }
    setPlainText(text);
    // The line count has changed, so the layout must ask sizeHint again.
    updateGeometry();
    show();
}

QSize TOutputPane::sizeHint() const {
    // An empty pane still asks for one line, and more than ten lines are reached by scrolling.
    const int lines = std::clamp(blockCount(), 1, kMostLinesShown);
    const QMargins margins = contentsMargins();
    const int height = lines * fontMetrics().lineSpacing() + 2 * static_cast<int>(document()->documentMargin()) +
                       margins.top() + margins.bottom() + horizontalScrollBar()->sizeHint().height();
    return {QPlainTextEdit::sizeHint().width(), height};
}
