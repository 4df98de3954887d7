#pragma once
#include <QWidget>
#include <string>

class QLineEdit;
class QTextBrowser;

// The drawing reference in a window of its own: the Markdown file rendered,
// with a find field above it. Ctrl+F goes to the field; Enter finds the next
// place, Shift+Enter the one before, both wrapping round; Esc closes the window.
class TReferenceWindow : public QWidget {
    Q_OBJECT
public:
    // Reads the reference. Throws EFileError "Cannot open file ..." when it cannot.
    TReferenceWindow(const std::string& path, QWidget* parent);

    // Shows the window in front, the first time over its owner and inside the
    // screen's available area, at the entry of the drawing function of that
    // name when the reference has one, else where it was.
    void ShowFunction(const QString& name);

    // Selects the next (or previous) place that holds the text, wrapping
    // round; false when there is none.
    bool Find(const QString& text, bool backward = false);

    QTextBrowser* browser() const { return FBrowser; }
    QLineEdit* findField() const { return FFind; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ScrollCursorToTop();

    QTextBrowser* FBrowser;
    QLineEdit* FFind;
    bool FPlaced = false;  // shown once, placed on the screen
};
