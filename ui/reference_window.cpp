#include "ui/reference_window.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/file_io.h"
#include "app/safe_file.h"
#include "ui/screen_centre.h"

namespace {

// The reference is a few dozen kilobytes. The window lays out Markdown slowly
// (minutes for a few megabytes, without answering meanwhile), so a larger
// file is refused before it is read.
constexpr size_t kMaxReferenceBytes = 256 * 1024;

std::string ReadReference(const std::string& path) {
    const int fd = velinto::OpenRegularFile(path);
    struct stat st;
    const bool tooLarge = ::fstat(fd, &st) == 0 && static_cast<unsigned long long>(st.st_size) > kMaxReferenceBytes;
    ::close(fd);
    if (tooLarge)
        throw velinto::EFileError(
            TReferenceWindow::tr("The drawing reference \"%1\" is larger than %2 KB: it is not shown")
                .arg(QFile::decodeName(path.c_str()))
                .arg(kMaxReferenceBytes / 1024)
                .toStdString());
    return velinto::ReadRegularFile(path, kMaxReferenceBytes);
}

}  // namespace

TReferenceWindow::TReferenceWindow(const std::string& path, QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("ReferenceWindow"));
    setWindowTitle(tr("Drawing Reference"));
    resize(760, 640);
    FFind = new QLineEdit(this);
    FFind->setObjectName(QStringLiteral("ReferenceFind"));
    FFind->setPlaceholderText(tr("Find"));
    FFind->setClearButtonEnabled(true);
    FFind->installEventFilter(this);
    FBrowser = new QTextBrowser(this);
    FBrowser->setObjectName(QStringLiteral("ReferenceText"));
    FBrowser->setOpenExternalLinks(true);
    FBrowser->setMarkdown(QString::fromUtf8(ReadReference(path)));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FFind);
    layout->addWidget(FBrowser);
    setFocusProxy(FFind);

    // Typing finds from the start, so the first place that holds the text shows.
    connect(FFind, &QLineEdit::textEdited, this, [this](const QString& text) {
        FBrowser->moveCursor(QTextCursor::Start);
        if (!text.isEmpty()) Find(text);
    });
    auto* findKey = new QShortcut(QKeySequence::Find, this);
    connect(findKey, &QShortcut::activated, this, [this] {
        FFind->setFocus();
        FFind->selectAll();
    });
    auto* closeKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(closeKey, &QShortcut::activated, this, &QWidget::close);
}

bool TReferenceWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FFind && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Find(FFind->text(), key->modifiers() & Qt::ShiftModifier);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TReferenceWindow::Find(const QString& text, bool backward) {
    if (text.isEmpty()) return false;
    const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (FBrowser->find(text, flags)) return true;
    const QTextCursor kept = FBrowser->textCursor();
    FBrowser->moveCursor(backward ? QTextCursor::End : QTextCursor::Start);
    if (FBrowser->find(text, flags)) return true;
    FBrowser->setTextCursor(kept);
    return false;
}

void TReferenceWindow::ShowFunction(const QString& name) {
    // The first time over the main window, inside the screen; later where the
    // learner put it. Placed again once shown, when its frame is known.
    if (!FPlaced) FitOverOwner(this, parentWidget());
    show();  // laid out first, so the entry can be scrolled to
    if (!FPlaced) FitOverOwner(this, parentWidget());
    FPlaced = true;
    raise();
    activateWindow();
    static const QRegularExpression kName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (kName.match(name).hasMatch()) {
        // A function's entry is the table cell that holds its signature alone,
        // such as "circle($x, $y, $radius)"; calls in examples hold more.
        const QRegularExpression signature(QStringLiteral("^\\s*%1\\([^()]*\\)\\s*$").arg(name),
                                           QRegularExpression::CaseInsensitiveOption);
        const QTextCursor found = FBrowser->document()->find(signature);
        if (!found.isNull()) {
            FBrowser->setTextCursor(found);
            ScrollCursorToTop();
        }
    }
}

void TReferenceWindow::ScrollCursorToTop() {
    QScrollBar* bar = FBrowser->verticalScrollBar();
    const int lineHeight = FBrowser->fontMetrics().height();
    bar->setValue(bar->value() + FBrowser->cursorRect().top() - 2 * lineHeight);
}
