/*
 * The program's main window, built in a fixed order by its constructor. Actions come first,
 * because the menus and tool bar take them. The pages come next, because the Edit and View menus
 * take the editor. Last come the additions, which find places in the File menu by existing
 * entries, and the window's shortcuts are taken away from the editor's key map. A table of
 * ModeSettings switches the commands and the editor between editing and running. Closing goes
 * through closeEvent and FormCloseQuery unless EndBySignal set FEnding; the destructor stops the
 * live picture's runs before it removes the instance's tmp folder.
 */
#include "ui/frm_main.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "app/delete_tree.h"
#include "app/instance_folder.h"
#include "app/safe_file.h"
#include "editor/completion_source.h"
#include "editor/editor_buffer.h"
#include "editor/editor_setup.h"
#include "editor/key_map.h"
#include "editor/key_up_filter.h"
#include "editor/script_file.h"
#include "editor/script_marks.h"
#include "ui/about_box.h"
#include "ui/action_guard.h"
#include "ui/edit_menu.h"
#include "ui/find_bar.h"
#include "ui/lazy_icon.h"
#include "ui/live_mode.h"
#include "ui/output_pane.h"
#include "ui/picture_probe.h"
#include "ui/recovery_keeper.h"
#include "ui/result_page.h"
#include "ui/run_turn.h"
#include "ui/running_note.h"
#include "ui/target_loader.h"
#include "ui/target_view.h"
#include "ui/view_menu.h"
#include "ui/window_command.h"

using namespace velinto;

// The pictures are compiled into this static library; register them once.
static void InitResources() {
    // Q_INIT_RESOURCE may not be used inside a namespace, which is why this function sits outside
    // the unnamed one.
    Q_INIT_RESOURCE(resources);
}

namespace {

// What each mode sets; the page is switched by Run's result and by Stop.
struct ModeSettings {
    bool runEnabled, runVisible, stopEnabled, stopVisible, editorEnabled;
};
// Run and Stop are never visible or enabled together. The editor is disabled while running, and
// the find bar's filter hides the bar on that change.
constexpr ModeSettings kEditingMode{true, true, false, false, true};
constexpr ModeSettings kRunningMode{false, false, true, true, false};

// The position in this list is the `image` index that AddAction takes: 4 gives run.svg to Run, 5
// gives stop.svg to Stop.
constexpr const char* kImageFiles[10] = {"new",  "open",   "save",   "saveas", "run",
                                         "stop", "spare6", "spare7", "exit",   "spare9"};
}  // namespace

TFrmMain::TFrmMain(const std::string& executablePath) {
    setObjectName("FrmMain");
    resize(656, 579);
    InitResources();
    for (const char* name : kImageFiles)
        ImageList1.append(LazyIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name))));
    // The order matters. The menus need the actions and the editor made by the first two calls.
    // CreateAdditions inserts relative to FileSave1 and the N1 separator, and it uses the result
    // page.
    CreateActions();
    CreatePages();
    CreateMenuAndToolBar();
    CreateAdditions();
    // The window's keys are its own: the editor's key map gives up those it also binds.
    QList<QKeySequence> keys;
    // Gathers every shortcut of the actions added to the window, Escape and F9 among them, so the
    // editor does not act on those keys first.
    for (const QAction* action : actions()) keys << action->shortcuts();
    ReleaseEditorKeys(SynEditor, keys);
    // FormCreate comes last, once every part it touches exists.
    Guarded(
        this, [&] { FormCreate(executablePath); }, "Start");
}

TFrmMain::~TFrmMain() {
    FormDestroy();
}

QAction* TFrmMain::AddAction(const char* name, const char* caption, int image, const char* hint,
                             std::function<void()> handler) {
    QAction* action = MakeCommand(this, name, caption, std::move(handler));
    // An image of -1 gives no icon: QList::value returns a null QIcon for an index out of range.
    if (image >= 0) action->setIcon(ImageList1.value(image));
    // The hint is kept with the action but never shown: the window shows no tooltips.
    action->setProperty("hint", QString::fromUtf8(hint));
    action->setIconVisibleInMenu(true);
    return action;
}

void TFrmMain::CreateActions() {
    RunRun1 = AddAction("RunRun1", "&Run", 4, "Run", [this] { RunRun1Execute(); });
    RunRun1->setShortcut(Qt::Key_F9);
    RunStop1 = AddAction("RunStop1", "&Stop", 5, "", [this] { RunStop1Execute(); });
    // Stop starts disabled and hidden, matching editing mode.
    RunStop1->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F2), QKeySequence(Qt::Key_Escape)});
    RunStop1->setEnabled(false);
    RunStop1->setVisible(false);
    FileExit1 = AddAction("FileExit1", "E&xit", 8, "Exit|Quits the application", [this] { close(); });
    FileOpen1 = AddAction("FileOpen1", "&Open...", 1, "Open|Opens an existing file", [this] {
        // An empty name means the dialog was cancelled, so nothing is opened.
        const std::string name = AskFileName(false, FileOpen1BeforeExecute());
        if (!name.empty()) FileOpen1Accept(name);
    });
    FileOpen1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    FileSaveAs1 = AddAction("FileSaveAs1", "Save &As...", 3, "Save As|Saves the active file with a new name", [this] {
        const std::string name = AskFileName(true, FileSaveAs1BeforeExecute());
        if (!name.empty()) FileSaveAs1Accept(name);
    });
    FileNew1 = AddAction("FileNew1", "&New", 0, "New|Creates a new file", [this] { FileNew1Execute(); });
    FileNew1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    FileSave1 = AddAction("FileSave1", "&Save", 2, "Save|Saves the active file", [this] { FileSave1Execute(); });
    FileSave1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    HelpAbout1 = AddAction("HelpAbout1", "&About", -1, "About|Shows information about this application",
                           [this] { HelpAbout1Execute(); });
}

// Passing an action that is not a TCommand is a programming error and throws. A disabled command
// does nothing, so calling Execute(RunStop1) when no run is going on is harmless.
void TFrmMain::Execute(QAction* action) {
    auto* command = qobject_cast<TCommand*>(action);
    if (!command) throw std::logic_error("not a command: " + action->objectName().toStdString());
    if (command->isEnabled()) command->Run();
}

void TFrmMain::CreateMenuAndToolBar() {
    File1 = menuBar()->addMenu(tr("&File"));
    File1->setObjectName("File1");
    File1->addActions({FileNew1, FileOpen1, FileSave1, FileSaveAs1});
    // The name N1 is how CreateAdditions finds this separator again.
    File1->addSeparator()->setObjectName("N1");
    File1->addAction(FileExit1);
    // The Edit menu gets a factory rather than a bar, so the find bar is made only when first
    // needed.
    Edit1 = new TEditMenu(
        SynEditor, [this] { return MakeFindBar(); }, this);
    menuBar()->addMenu(Edit1);
    View1 = new TViewMenu(SynEditor, this);
    menuBar()->addMenu(View1);
    Run1 = menuBar()->addMenu(tr("&Run"));
    Run1->setObjectName("Run1");
    Run1->addActions({RunRun1, RunStop1});
    Help1 = menuBar()->addMenu(tr("&Help"));
    Help1->setObjectName("Help1");
    Help1->addAction(HelpAbout1);

    TlbMain = new QToolBar(this);
    TlbMain->setObjectName("TlbMain");
    TlbMain->setMovable(false);
    TlbMain->setFloatable(false);
    TlbMain->setContextMenuPolicy(Qt::PreventContextMenu);
    TlbMain->setIconSize(QSize(16, 16));
    TlbMain->setToolButtonStyle(Qt::ToolButtonIconOnly);
    TlbMain->setContentsMargins(4, 0, 0, 0);
    TlbMain->setFixedHeight(28);
    TlbMain->addActions({FileNew1, FileOpen1, FileSave1});
    // The buttons sit side by side; the separator is the one gap, 8 pixels wide.
    TlbMain->layout()->setSpacing(0);
    // Sets the one gap between the file buttons and Run/Stop.
    TlbMain->widgetForAction(TlbMain->addSeparator())->setFixedWidth(8);
    TlbMain->addActions({RunRun1, RunStop1});
    for (QAction* action : TlbMain->actions()) {
        // Separators are skipped. Each button is fixed at 24 px and filtered so that eventFilter
        // can drop its tooltips.
        if (QWidget* button = TlbMain->widgetForAction(action); button && !action->isSeparator()) {
            button->setFixedSize(24, 24);
            button->installEventFilter(this);
        }
    }
    addToolBar(Qt::TopToolBarArea, TlbMain);
}

void TFrmMain::CreatePages() {
    PgcMain = new QStackedWidget(this);
    PgcMain->setObjectName("PgcMain");
    // Tab focus lets the page come next after the editor in the focus order.
    PgcMain->setFocusPolicy(Qt::TabFocus);  // next after the editor in the focus order

    TabEditor = new QWidget;
    TabEditor->setObjectName("TabEditor");
    SynEditor = new QsciScintilla(TabEditor);
    SynEditor->setObjectName("SynEditor");
    ConfigureEditor(SynEditor);
    FScriptMarks = new TScriptMarks(SynEditor);
    // The window filters the editor too, so its tooltips are dropped as well.
    SynEditor->installEventFilter(this);
    new TKeyUpFilter(SynEditor, [this](int key, Qt::KeyboardModifiers shift) { SynEditorKeyUp(key, shift); });
    FCompletion = new TCompletionSource(SynEditor, &TCompletionSource::BuiltInFunctions);
    StatusBar1 = new QStatusBar(TabEditor);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setFixedHeight(19);
    StatusBar1->setSizeGripEnabled(false);
    auto* editorLayout = new QVBoxLayout(TabEditor);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->setSpacing(0);
    editorLayout->addWidget(SynEditor);
    // The find bar goes between the editor and the status bar when first opened.
    editorLayout->addWidget(StatusBar1);
    FRunningNote = new TRunningNote(SynEditor, TabEditor);

    TabResult = new TResultPage;
    MemOutput = new TOutputPane;
    FPictureProbe = new TPictureProbe(TabResult);
    TabResult->Panes()->addWidget(FPictureProbe);
    FRunTurn = new TRunTurn(this);
    TabResult->Panes()->addWidget(MemOutput);

    // Page index 0 is the editor and index 1 is the result. CreateAdditions enables the picture
    // commands exactly when the page is 1.
    PgcMain->addWidget(TabEditor);
    PgcMain->addWidget(TabResult);
    setCentralWidget(PgcMain);
    // Focusing the window focuses the editor.
    setFocusProxy(SynEditor);
}

TFindBar* TFrmMain::MakeFindBar() {
    // The bar is made once. It is inserted at the status bar's index, which puts it between the
    // editor (0) and the status bar (now 2).
    if (!FindBar1) {
        FindBar1 = new TFindBar(SynEditor, TabEditor);
        auto* editorLayout = static_cast<QVBoxLayout*>(TabEditor->layout());
        editorLayout->insertWidget(editorLayout->indexOf(StatusBar1), FindBar1);
    }
    return FindBar1;
}

void TFrmMain::MakeDeferredParts() {
    // Both calls make their parts if they do not exist yet.
    Edit1->FindBar();
    FLive->MakeParts();
}

void TFrmMain::CreateAdditions() {
    // Save Picture As, in the File menu and on the picture's context menu,
    // enabled while a picture is shown.
    FileSavePicture1 =
        AddAction("FileSavePicture1", "Save &Picture As...", -1,
                  "Save Picture As|Saves the picture shown as a PNG file", [this] { FileSavePicture1Execute(); });
    FileSavePicture1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    FileSavePicture1->setEnabled(false);
    // Save Picture As is enabled only while the result page is shown.
    connect(PgcMain, &QStackedWidget::currentChanged, this,
            [this](int page) { FileSavePicture1->setEnabled(page == 1); });
    FileExamples1 = new QMenu(tr("&Examples"), this);
    FileExamples1->setObjectName("FileExamples1");
    // Save Picture as Target beside Save Picture As, enabled with it: the
    // picture shown kept beside the script as the picture to match.
    FileSaveTarget1 = AddAction("FileSaveTarget1", "Save Picture as &Target", -1,
                                "Save Picture as Target|Keeps the picture shown beside the script as its target",
                                [this] { FileSaveTarget1Execute(); });
    FileSaveTarget1->setEnabled(false);
    connect(PgcMain, &QStackedWidget::currentChanged, this,
            [this](int page) { FileSaveTarget1->setEnabled(page == 1); });
    FileExercises1 = new QMenu(tr("Exe&rcises"), this);
    FileExercises1->setObjectName("FileExercises1");
    // Examples and Exercises after Open..., Save Picture As... and Save Picture
    // as Target after Save As...; Exit stays last.
    File1->insertMenu(FileSave1, FileExamples1);
    File1->insertMenu(FileSave1, FileExercises1);
    QAction* exitSeparator = File1->findChild<QAction*>("N1");
    // Inserting before the separator keeps Exit last, after these two.
    File1->insertAction(exitSeparator, FileSavePicture1);
    File1->insertAction(exitSeparator, FileSaveTarget1);
    for (QWidget* picture : {TabResult->PictureWidget(), TabResult->TargetView()->PictureWidget()}) {
        // ActionsContextMenu makes the right-click menu list exactly the two actions added below.
        picture->setContextMenuPolicy(Qt::ActionsContextMenu);
        picture->addActions({FileSavePicture1, FileSaveTarget1});
    }

    HelpReference1 = AddAction("HelpReference1", "&Drawing Reference", -1,
                               "Drawing Reference|Shows the drawing functions and how to use them",
                               [this] { HelpReference1Execute(); });
    HelpReference1->setShortcut(Qt::Key_F1);
    Help1->addAction(HelpReference1);

    // The keeper asks for the copy through this callback and is told of each edit of the text.
    FRecovery = new TRecoveryKeeper([this] { return RecoveryCopyNow(); }, this);
    connect(SynEditor, &QsciScintilla::textChanged, FRecovery, &TRecoveryKeeper::TextChanged);
    CreateViewMenu();
}

// The live picture's item in the View menu, under the zoom items.
void TFrmMain::CreateViewMenu() {
    View1->addSeparator();

    FTargetLoader = new TTargetLoader(this);
    FLive = new TLiveMode(
        SynEditor, FScriptMarks,
        [this] {
            RunRequest script{ScriptBytesOf(EditorBuffer(SynEditor), FLineBreak), FDocument.FFileDir,
                              LiveRunsFolder(FPaths), FPaths.FPhpDir};
            HideTarget(script, TargetPathOfRun());  // its clicks and outlines run this script too
            return script;
        },
        [this] { return TargetOfRun(); }, this);
    ViewLive1 = AddAction("ViewLive1", "&Live Picture", -1,
                          "Live Picture|Shows the picture beside the script, redrawn as you type",
                          [this] { FLive->SetOn(ViewLive1->isChecked()); });
    // A target picture that finishes decoding is passed straight on to the live picture.
    connect(FTargetLoader, &TTargetLoader::Ready, FLive, &TLiveMode::TargetReady);
    ViewLive1->setCheckable(true);
    ViewLive1->setShortcut(Qt::Key_F10);
    View1->addAction(ViewLive1);
}

void TFrmMain::FormCreate(const std::string& executablePath) {
    PgcMain->setCurrentIndex(0);
    // QFile::encodeName converts the path to the local file-name encoding, the form the rest of
    // the path code works with as std::string.
    const std::string exe = executablePath.empty()
                                ? QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString()
                                : executablePath;
    FPaths = DeriveAppPaths(exe);
    // Every instance started from this installation shares tmp/; this one
    // keeps its runs' files in a folder of its own there.
    FTmpFolder = std::make_unique<InstanceFolder>(FPaths.FTmpDir);
    // Both spellings of the tmp path now name this instance's own folder, not the shared tmp/.
    FPaths.FTmpDir = FPaths.FTmpDirFwd = FTmpFolder->Path();
    SetFileName({});
    // A failure to make it shows later, when a run needs it. A tmp/ that is a
    // link or not the user's own is never used, nor removed at the end.
    try {
        // A failure is swallowed here on purpose; the run that needs the folder reports it.
        FTmpFolder->Prepare();
    } catch (const std::exception&) {
    }
    // With the saved text empty, FileNew1 starts from an unmodified, untitled document.
    FSavedText.clear();
    Execute(FileNew1);
    SynEditor->setFocus();
    // The menus are filled after FPaths is known, since they list folders of the installation.
    FillExamplesMenu();
    FillExercisesMenu();
}

void TFrmMain::FormDestroy() {
    delete FLive;  // its runs are killed before their folders go with tmp/
    FLive = nullptr;
    // Ended normally, every change was saved or given up at the close query.
    if (!FEnding) FRecovery->Discard();
    try {
        // Errors are swallowed because this runs from the destructor.
        FTmpFolder->Remove();
    } catch (...) {
    }
}

void TFrmMain::ApplyMode(Mode which) {
    // Any mode other than Running takes the editing settings.
    const ModeSettings& mode = which == Mode::Running ? kRunningMode : kEditingMode;
    RunRun1->setEnabled(mode.runEnabled);
    RunRun1->setVisible(mode.runVisible);
    RunStop1->setEnabled(mode.stopEnabled);
    RunStop1->setVisible(mode.stopVisible);
    SynEditor->setEnabled(mode.editorEnabled);
    if (which == Mode::Running)
        FRunningNote->Start();
    else
        FRunningNote->Stop();
}

void TFrmMain::EndBySignal() {
    // FEnding is set first, so the close below is accepted without questions and FormDestroy keeps
    // the recovery copy.
    FEnding = true;
    FRecovery->KeepNow();
    Guarded(
        this, [&] { Execute(RunStop1); }, "Stop");
    close();
}

void TFrmMain::closeEvent(QCloseEvent* event) {
    if (FEnding) {
        event->accept();
        return;
    }
    // canClose starts false, so the window stays open if FormCloseQuery leaves early by an
    // exception.
    bool canClose = false;
    Guarded(
        this, [&] { FormCloseQuery(canClose); }, "Close");
    event->setAccepted(canClose);
}

void TFrmMain::FormCloseQuery(bool& canClose) {
    canClose = true;
    if (FRunning) {
        // While a run goes on, asks before closing. Yes is the default; Esc answers No.
        QMessageBox box(QMessageBox::Question, tr("Confirm"), tr("Program masih jalan. Tutup?"),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        canClose = box.exec() == QMessageBox::Yes;
        // The run is stopped before the window closes.
        if (canClose) Execute(RunStop1);
    }
    if (canClose) {
        // canClose is false around ConfirmSave, so an exception leaving it refuses the close; it
        // becomes true only once ConfirmSave returns.
        canClose = false;
        ConfirmSave();
        canClose = true;
    }
}

void TFrmMain::HelpAbout1Execute() {
    ShowAboutBox();
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event) {
    // Drops tooltips for every object this window filters, the tool bar buttons and the editor.
    if (event->type() == QEvent::ToolTip) return true;  // the window shows no tooltips
    return QMainWindow::eventFilter(watched, event);
}

void TFrmMain::SynEditorKeyUp(int key, Qt::KeyboardModifiers shift) {
    ZoomOnKeyUp(SynEditor, key, shift);
}

std::string TFrmMain::editorText() const {
    // The text comes from the editor's own buffer, not from FSavedText.
    return EditorTextOf(EditorBuffer(SynEditor));
}
