// The window's texts go through the translator: with one installed that marks
// every text it is asked for, each caption, title and label the window made
// comes out marked. A text that skips tr() comes out as it was written.
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTranslator>

#include "window_fixture.h"

using namespace velinto::test;

namespace {

// Translates every text into itself between brackets.
class MarkingTranslator : public QTranslator {
public:
    QString translate(const char*, const char* sourceText, const char*, int n) const override {
        QString text = QString::fromUtf8(sourceText);
        if (n >= 0) text.replace(QLatin1String("%n"), QString::number(n));
        return text.isEmpty() ? QString() : "[" + text + "]";
    }
    bool isEmpty() const override { return false; }
};

bool Marked(const QString& text) {
    return text.startsWith('[') && text.endsWith(']');
}

TEST_F(WindowTest, EveryCaptionTitleAndLabelOfTheWindowGoesThroughTheTranslator) {
    MarkingTranslator marking;
    QCoreApplication::installTranslator(&marking);
    window.reset();
    window = std::make_unique<TFrmMain>(install->exePath());
    QCoreApplication::removeTranslator(&marking);

    int texts = 0;
    auto check = [&](const QObject* part, const QString& text) {
        // A number the core composed ("100 %") is no text to translate.
        if (!text.contains(QRegularExpression("[A-Za-z]"))) return;
        ++texts;
        EXPECT_TRUE(Marked(text)) << part->metaObject()->className() << " " << part->objectName().toStdString()
                                  << ": \"" << text.toStdString() << "\" skipped tr()";
    };
    for (const QAction* action : window->findChildren<QAction*>()) {
        // The installed scripts' items show the scripts' own titles.
        if (action->isSeparator() || action->objectName().startsWith("FileExample") ||
            action->objectName().startsWith("FileExercise"))
            continue;
        check(action, action->text());
    }
    for (const QMenu* menu : window->findChildren<QMenu*>()) check(menu, menu->title());
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) check(button, button->text());
    for (const QLabel* label : window->findChildren<QLabel*>()) check(label, label->text());
    for (const QLineEdit* edit : window->findChildren<QLineEdit*>()) check(edit, edit->placeholderText());
    EXPECT_GT(texts, 40);
}

}  // namespace
