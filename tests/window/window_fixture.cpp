/*
 * Gives each window test a private installation and window, and the helpers that drive it. SetUp
 * makes a temporary installation and points HOME and XDG_STATE_HOME into it, then builds and shows
 * the window with the editor focused. TearDown destroys the window, waits until its left-behind
 * runs are reaped, then removes the installation. Each live DialogResponder polls for the active
 * modal every 5 ms. The static alive_ list sends a new dialog to the newest responder with a step
 * left, and handled_ keeps any dialog from being taken twice. A step runs from a zero-delay single
 * shot inside the dialog's own loop.
 */
#include "window_fixture.h"
#include "tests/support/fresh_directory.h"
#include "ui/run_reaper.h"

#include <Qsci/qsciscintilla.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStackedWidget>
#include <QtTest/QTest>
#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace velinto::test {

void WindowTest::showWithEditorFocused(QSize size) {
    window->resize(size);
    window->show();
    // Waiting for exposure lets focus and key events reach a window that is really on screen; if
    // it never comes, the test stops here.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::setActiveWindow(window.get());
    Editor(*window)->setFocus();
}

bool Eventually(const std::function<bool()>& condition, int ms) {
    QDeadlineTimer deadline(ms);
    // The condition is checked before the deadline, so one already true returns true even when ms
    // is 0; qWait handles events between checks, so timers and signals keep going.
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(5);
    }
    return true;
}

int RunProcesses() {
    std::map<int, int> parents;
    std::vector<int> servers;
    // Entries that are not processes fail to parse as pid, name, state and parent, and are
    // skipped; live servers are php processes whose command line contains KavoLiveServer::serve.
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::istringstream stat(velinto::test::ReadProcFile(entry.path() / "stat"));
        int pid = 0, parent = 0;
        std::string name, state;
        if (!(stat >> pid >> name >> state >> parent)) continue;
        parents[pid] = parent;
        const std::string command = velinto::test::ReadProcFile(entry.path() / "cmdline");
        if (name == "(php)" && command.find("KavoLiveServer::serve") != std::string::npos) servers.push_back(pid);
    }
    const int self = ::getpid();
    // The server's own line of processes: the server, and the sandbox's up to this test.
    std::set<int> kept;
    // For each server not started by another server, its chain of ancestors up to this process
    // goes into kept, so the live server and its sandbox are not counted.
    for (int pid : servers) {
        std::vector<int> line;
        // The walk stops at pid 1, at this process, at an unknown pid (taken as 0), or after 64
        // steps.
        for (int up = pid, steps = 0; up > 1 && up != self && steps < 64;
             ++steps, up = parents.count(up) ? parents[up] : 0)
            line.push_back(up);
        bool forked = false;  // a run's copy of the server has the server as its parent
        if (parents.count(pid)) {
            const int parent = parents[pid];
            forked = std::find(servers.begin(), servers.end(), parent) != servers.end();
        }
        if (!forked) kept.insert(line.begin(), line.end());
    }
    int count = 0;
    // Example: this process 100, sandbox 200 under it, server 300 under 200, a run's copy 400
    // under 300; kept is {300, 200}, and 400 climbs 300, 200, 100 to this process, so the count is
    // 1.
    for (const auto& [pid, parent] : parents) {
        if (kept.count(pid)) continue;
        int up = parent;
        for (int steps = 0; up > 1 && up != self && steps < 64; ++steps) up = parents.count(up) ? parents[up] : 0;
        if (up == self) ++count;
    }
    return count;
}

TempInstall::TempInstall(const std::string& name) {
    root = velinto::test::FreshDirectory(name);
    // Only these four are links into the built tree; work is a real folder, so tests write there
    // and never into the build.
    for (const char* dir : {"php", "examples", "exercises", "docs"})
        fs::create_directory_symlink(fs::path(VELINTO_DIST_DIR) / dir, root / dir);
    work = root / "work";
    fs::create_directory(work);
}

TempInstall::~TempInstall() {
    std::error_code ec;
    // Owner rights are restored first, so remove_all can enter and delete folders whose rights a
    // test took away; errors go into ec, so the destructor never throws.
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root, ec);
}

namespace {

// A dialog in a few words, for a failure's message.
std::string Describe(QWidget* modal) {
    QString text = modal->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) text += ": " + box->text();
    return std::string(modal->metaObject()->className()) + " \"" + text.toStdString() + "\"";
}

// Closes a dialog as its close box would, whatever it asks.
void Reject(QWidget* modal) {
    // done(Rejected) ends a dialog's exec loop as its close box would; a widget that is not a
    // QDialog is just closed.
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->done(QDialog::Rejected);
    else
        modal->close();
}

}  // namespace

std::vector<DialogResponder*> DialogResponder::alive_;
QList<QPointer<QWidget>> DialogResponder::handled_;

DialogResponder::DialogResponder(std::chrono::milliseconds patience) : patience_(patience) {
    // The newest responder goes last in alive_; the 5 ms timer is a member, so it stops when the
    // responder is destroyed.
    alive_.push_back(this);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start(5);
}

DialogResponder::~DialogResponder() {
    std::erase(alive_, this);
    // Once no responder lives, the record of taken dialogs is dropped and the watcher looks after
    // any dialog; steps left over fail the test.
    if (alive_.empty()) handled_.clear();
    if (!steps_.empty()) ADD_FAILURE() << steps_.size() << " answer(s) for a dialog that never came";
}

DialogResponder& DialogResponder::then(Step step) {
    steps_.push_back(std::move(step));
    return *this;
}

void DialogResponder::WatchForUnansweredDialogs() {
    auto* watch = new QTimer(qApp);
    // It acts only while no responder is alive, and gives a dialog 2 s, tracked by the static seen
    // and since, before failing and rejecting it.
    QObject::connect(watch, &QTimer::timeout, [] {
        static QPointer<QWidget> seen;
        static QDeadlineTimer since;
        QWidget* modal = QApplication::activeModalWidget();
        if (!alive_.empty() || !modal || !modal->isVisible()) {
            seen.clear();
            return;
        }
        if (seen != modal) {  // a moment for a test that answers it some other way
            seen = modal;
            since = QDeadlineTimer(std::chrono::seconds(2));
        } else if (since.hasExpired()) {
            ADD_FAILURE() << "a dialog came with nothing to answer it: " << Describe(modal);
            seen.clear();
            Reject(modal);
        }
    });
    watch->start(20);
}

DialogResponder* DialogResponder::answering() {
    for (auto it = alive_.rbegin(); it != alive_.rend(); ++it)
        if (!(*it)->steps_.empty()) return *it;
    // Called only from poll of a live responder, so alive_ is never empty here.
    return alive_.back();  // to report the dialog nobody expected
}

void DialogResponder::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    // A dialog already taken is left alone by every responder; only the one whose step it was,
    // current_, watches its deadline and rejects it.
    if (handled_.contains(modal)) {
        if (modal == current_ && currentDeadline_.hasExpired()) {
            ADD_FAILURE() << "a dialog was still open " << patience_.count()
                          << " ms after its answer: " << Describe(modal);
            current_.clear();
            Reject(modal);
        }
        return;
    }
    // Every live responder polls, but only the chosen one records and answers; with an older
    // responder holding one step and a newer holding none, the older one gets the dialog.
    if (answering() != this) return;
    handled_.append(modal);
    SeenDialog seen;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        seen.kind = "message";
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        if (box->defaultButton()) seen.defaultButton = box->standardButton(box->defaultButton());
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        seen.kind = "file";
        seen.title = dialog->windowTitle();
        if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) seen.text = edit->text();
    } else {
        seen.kind = modal->metaObject()->className();
        seen.title = modal->windowTitle();
    }
    // The dialog is recorded before the steps are checked, so seen also lists one that was not
    // expected.
    this->seen.push_back(seen);
    if (steps_.empty()) {
        ADD_FAILURE() << "a dialog came that the test did not expect: " << Describe(modal);
        Reject(modal);
        return;
    }
    current_ = modal;
    currentDeadline_ = QDeadlineTimer(patience_);
    Step step = std::move(steps_.front());
    steps_.pop_front();
    // Act after the dialog has settled into its own event loop.
    QTimer::singleShot(0, modal, [step, modal] { step(modal); });
}

DialogResponder& DialogResponder::press(QMessageBox::StandardButton button) {
    return then([button](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        // ASSERT inside the step leaves only the lambda; the failure still marks the test.
        ASSERT_NE(box, nullptr) << "expected a message box";
        ASSERT_NE(box->button(button), nullptr) << "the box has no such button";
        box->button(button)->click();
    });
}

DialogResponder& DialogResponder::pressEscape() {
    return then([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
}

DialogResponder& DialogResponder::chooseFile(const std::string& path) {
    return then([path](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr) << "expected a file dialog, got " << w->metaObject()->className() << ": "
                                   << (qobject_cast<QMessageBox*>(w)
                                           ? qobject_cast<QMessageBox*>(w)->text().toStdString()
                                           : "");
        // The file name goes into the dialog's line edit named fileNameEdit, and Return accepts it
        // just as a user would.
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        edit->setText(QFile::decodeName(path.c_str()));
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

DialogResponder& DialogResponder::cancelFile() {
    // The widget is cast without a check, so this step needs a QDialog.
    return then([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
}

void WindowTest::SetUp() {
    install = std::make_unique<TempInstall>();
    // The user's state and home of this test alone: no test sees another's
    // recovery copy, and none touches the real user's.
    fs::create_directory(install->root / "home");
    ::setenv("HOME", (install->root / "home").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (install->root / "state").c_str(), 1);
    // The window is made after the environment is set, so it reads this test's home and state.
    window = std::make_unique<TFrmMain>(install->exePath());
    window->show();
    QApplication::setActiveWindow(window.get());
    Editor(*window)->setFocus();
}

void WindowTest::TearDown() {
    // The window goes first so its runs end, then the wait for their reaping, and only then the
    // installation, whose files those runs may use.
    window.reset();
    // A closed window leaves what it killed to the kernel; the next test
    // counts this process's children.
    EXPECT_TRUE(Eventually([] { return TRunReaper::ReapLeftBehind(); }));
    install.reset();
}

ModeView ModeOf(const TFrmMain& w) {
    return {w.running(),
            Action(w, "RunRun1")->isEnabled(),
            Action(w, "RunRun1")->isVisible(),
            Action(w, "RunStop1")->isEnabled(),
            Action(w, "RunStop1")->isVisible(),
            Editor(w)->isEnabled(),
            Part<QStackedWidget>(w, "PgcMain")->currentIndex()};
}

void WindowTest::when(std::function<bool()> ready, std::function<void()> action) {
    auto* poll = new QTimer(window.get());
    const QDeadlineTimer deadline(20000);
    // The deadline is copied in when when() is called; on expiry the failure is added and the
    // action still runs once.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, deadline, ready, action] {
        if (!ready()) {
            if (!deadline.hasExpired()) return;
            ADD_FAILURE() << "waited 20 s for a condition that never held";
        }
        // The timer stops before the action, so an event loop opened inside the action cannot fire
        // it again.
        poll->stop();
        poll->deleteLater();
        action();
    });
    poll->start(5);
}

void WindowTest::typeText(const std::string& text) {
    for (char c : text) {
        // Each character becomes one key click; a newline is sent as the Return key.
        if (c == '\n')
            QTest::keyClick(Editor(*window), Qt::Key_Return);
        else
            QTest::keyClick(Editor(*window), c);
    }
}

void WindowTest::setEditorText(const std::string& text) {
    // SCI_SETTEXT replaces the whole text in one message rather than by keystrokes.
    Editor(*window)->SendScintilla(QsciScintilla::SCI_SETTEXT, text.c_str());
}

void WindowTest::key(int k, Qt::KeyboardModifiers mods) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
    QTest::keyClick(target, static_cast<Qt::Key>(k), mods);
}

std::string WindowTest::writeFile(const std::string& name, const std::string& bytes) {
    const std::string path = (install->work / name).string();
    // Binary mode keeps the bytes as given; the temporary stream closes at the end of the
    // statement, so the file is complete on return.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string WindowTest::readFile(const std::string& path) {
    // A file that cannot be opened yields an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace velinto::test
