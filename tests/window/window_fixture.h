#pragma once
// Shared pieces of the window tests: a private installation for each test and
// a responder that answers the modal dialogs the window opens, as a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/processes.h"
#include "tests/support/window_parts.h"
#include "ui/frm_main.h"

namespace velinto::test {

// A directory laid out like an installation: php/, examples/ and docs/ link
// to the built ones.
class TempInstall {
public:
    explicit TempInstall(const std::string& name = "velinto-win");
    ~TempInstall();
    std::filesystem::path root;  // ends without '/'
    std::string exePath() const { return (root / "velinto").string(); }
    std::filesystem::path tmpDir() const { return root / "tmp"; }
    std::filesystem::path work;  // a scratch folder for documents
};

// What one modal dialog showed before the responder answered it.
struct SeenDialog {
    QString kind;  // "message" or "file"
    QString title;
    QString text;  // message text, or the file dialog's pre-filled name
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Answers the modal dialogs the window opens, in order: each step is given
// the next dialog and acts on it, from inside the dialog's own event loop.
// While several responders live, a dialog goes to the newest one with a step
// left.
// The test fails, and goes on instead of hanging, when a dialog comes with
// no step left for it (the dialog is rejected), when a dialog is still open
// `patience` after its step (a watchdog rejects it), and when the responder
// ends with a step unused.
class DialogResponder {
public:
    using Step = std::function<void(QWidget*)>;
    explicit DialogResponder(std::chrono::milliseconds patience = std::chrono::seconds(10));
    ~DialogResponder();
    DialogResponder& then(Step step);
    // Convenience steps.
    DialogResponder& press(QMessageBox::StandardButton button);
    DialogResponder& pressEscape();
    DialogResponder& chooseFile(const std::string& path);  // types a name and accepts
    DialogResponder& cancelFile();

    std::vector<SeenDialog> seen;
    bool done() const { return steps_.empty(); }

    // Checked whenever no responder is alive: a dialog shown then fails the
    // test and is rejected. Called once, before the first test.
    static void WatchForUnansweredDialogs();

private:
    void poll();
    static DialogResponder* answering();  // the one a new dialog goes to

    std::chrono::milliseconds patience_;
    std::deque<Step> steps_;
    QTimer timer_;
    QPointer<QWidget> current_;                   // the dialog the last step was given
    QDeadlineTimer currentDeadline_;              // and when the watchdog closes it
    static std::vector<DialogResponder*> alive_;  // oldest first
    static QList<QPointer<QWidget>> handled_;     // the dialogs responders took
};

// What the window's two modes set, read from its parts.
struct ModeView {
    bool running, runEnabled, runVisible, stopEnabled, stopVisible, editorEnabled;
    int page;
    bool operator==(const ModeView&) const = default;
    friend void PrintTo(const ModeView& m, std::ostream* os) {
        *os << "{running " << m.running << ", Run " << m.runEnabled << m.runVisible << ", Stop " << m.stopEnabled
            << m.stopVisible << ", editor " << m.editorEnabled << ", page " << m.page << "}";
    }
};
ModeView ModeOf(const TFrmMain& window);
inline constexpr ModeView kEditingMode{false, true, true, false, false, true, 0};

// Whether `condition` holds within `ms`, the events handled meanwhile. A
// loaded machine may be slow; the runs themselves take milliseconds.
bool Eventually(const std::function<bool()>& condition, int ms = 20000);

// Processes below this test that belong to a run: every descendant but the
// live server, kept while the live picture is on, and the sandbox it is in.
int RunProcesses();

// The window of one test, made in a private installation.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void typeText(const std::string& text);  // as keystrokes into the editor
    void setEditorText(const std::string& text);
    void trigger(QAction* action) { action->trigger(); }
    void key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);  // into the focused widget
    std::string writeFile(const std::string& name, const std::string& bytes);
    // Calls `action` from the event loop (inside a run's wait, for instance)
    // once `ready()` holds, looking every few milliseconds. Should it never
    // hold, the test fails after 20 s and `action` is called all the same, so
    // that a run waiting for it still ends.
    void when(std::function<bool()> ready, std::function<void()> action);
    static std::string readFile(const std::string& path);
    // Shows the window at `size` on screen, made active, with the editor focused.
    void showWithEditorFocused(QSize size);
    // The window's own folder in tmp/, where its runs' files go.
    std::filesystem::path runTmp() const { return window->paths().FTmpDir; }

    std::unique_ptr<TempInstall> install;
    std::unique_ptr<TFrmMain> window;
};

}  // namespace velinto::test
