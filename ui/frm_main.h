#pragma once
#include <QList>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_paths.h"
#include "editor/document_name.h"
#include "editor/script_file.h"
#include "run/run_files.h"
#include "run/run_leftovers.h"
#include "run/target_picture.h"

class QAction;
class QImage;
class QMenu;
class QStackedWidget;
class QStatusBar;
class QToolBar;
class QsciScintilla;
class TCompletionSource;
class TEditMenu;
class TFindBar;
class TOutputPane;
class TPictureProbe;
class TRecoveryKeeper;
class TRunningNote;
class TLiveMode;
class TTargetLoader;
class TReferenceWindow;
class TResultPage;
class TRunTurn;
class TScriptMarks;
class TViewMenu;

namespace velinto {
class InstanceFolder;
class RunFolderLock;
struct RunOutcome;
class ScriptRun;
struct RecoveryCopy;
}  // namespace velinto

// The program's only main window: a menu, a tool bar and two pages without
// tabs (the script editor, the picture of a run). Every command is an action.
class TFrmMain : public QMainWindow {
    Q_OBJECT
public:
    // `executablePath` is where the program's directories derive from; empty
    // means the running executable.
    explicit TFrmMain(const std::string& executablePath = {});
    ~TFrmMain() override;

    // Opens a file named when the program was started, as Open does. When it
    // cannot be opened, the error is shown and the document stays untitled.
    void OpenAtStart(const std::string& fileName);

    // At start: when an instance ended with unsaved changes (a crash, a
    // logout), asks whether to restore them. Yes restores the text as a
    // modified document under its old name; No deletes the copy.
    void OfferRecovery();

    // Ends the program in order when the session ends it (a shutdown signal):
    // the recovery copy is kept while the document is modified, a run is
    // stopped, so its interpreter is killed, and the window closes without
    // asking anything.
    void EndBySignal();

    // Executes an action: runs its handler only while the action is enabled.
    // Errors pass on to the caller (the action boundary shows them).
    void Execute(QAction* action);

    // Makes now the parts that are otherwise made when first needed (the find
    // bar, the live picture's pane), for tools that look for them by name.
    Q_INVOKABLE void MakeDeferredParts();

    // State, read-only from outside.
    bool running() const { return FRunning; }
    const velinto::AppPaths& paths() const { return FPaths; }
    const velinto::DocumentFile& document() const { return FDocument; }
    const std::string& savedText() const { return FSavedText; }
    velinto::LineBreak lineBreak() const { return FLineBreak; }
    std::string editorText() const;  // every line followed by CR LF

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Components, by their design names.
    QToolBar* TlbMain = nullptr;
    QStackedWidget* PgcMain = nullptr;
    QWidget* TabEditor = nullptr;
    QsciScintilla* SynEditor = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    TResultPage* TabResult = nullptr;
    TOutputPane* MemOutput = nullptr;        // on TabResult, under the picture
    TPictureProbe* FPictureProbe = nullptr;  // on TabResult, under the picture: which line drew what
    TScriptMarks* FScriptMarks = nullptr;
    TFindBar* FindBar1 = nullptr;          // on TabEditor, under the editor, made when first opened
    TRunningNote* FRunningNote = nullptr;  // on TabEditor, over the editor while a run goes on for long
    TCompletionSource* FCompletion = nullptr;
    QMenu* File1 = nullptr;
    TEditMenu* Edit1 = nullptr;
    TViewMenu* View1 = nullptr;
    QMenu* Run1 = nullptr;
    QMenu* Help1 = nullptr;
    QList<QIcon> ImageList1;  // the actions' pictures, by index

    // The actions, in list order.
    QAction* RunRun1 = nullptr;
    QAction* RunStop1 = nullptr;
    QAction* FileExit1 = nullptr;
    QAction* FileOpen1 = nullptr;
    QAction* FileSaveAs1 = nullptr;
    QAction* FileNew1 = nullptr;
    QAction* FileSave1 = nullptr;
    QAction* HelpAbout1 = nullptr;

    // Commands beyond the action list: the picture kept as a file or as the
    // script's target, the examples and exercises, the drawing reference.
    QAction* FileSavePicture1 = nullptr;
    QMenu* FileExamples1 = nullptr;
    QAction* FileSaveTarget1 = nullptr;
    QMenu* FileExercises1 = nullptr;
    QAction* HelpReference1 = nullptr;
    TReferenceWindow* FReference = nullptr;  // made when first asked for
    TRecoveryKeeper* FRecovery = nullptr;
    // The live picture beside the editor, redrawn as the text changes.
    QAction* ViewLive1 = nullptr;
    TLiveMode* FLive = nullptr;
    // The target pictures of runs, decoded once per file and off the window's thread.
    TTargetLoader* FTargetLoader = nullptr;

    // Construction.
    void CreateActions();
    void CreateMenuAndToolBar();
    void CreatePages();
    void CreateAdditions();
    void CreateViewMenu();
    TFindBar* MakeFindBar();
    void FillExamplesMenu();
    void FillExercisesMenu();
    // Lists the scripts of an installed folder in a menu, each opening through `open`.
    void FillScriptMenu(QMenu* menu, const std::string& dir, const char* itemName,
                        std::function<void(const std::string&)> open);
    QAction* AddAction(const char* name, const char* caption, int image, const char* hint,
                       std::function<void()> handler);

    // Event handlers.
    void FormCreate(const std::string& executablePath);
    void FormDestroy();
    void FormCloseQuery(bool& canClose);
    void FileNew1Execute();
    std::string FileOpen1BeforeExecute();
    void FileOpen1Accept(const std::string& fileName);
    void FileSave1Execute();
    std::string FileSaveAs1BeforeExecute();
    void FileSaveAs1Accept(const std::string& fileName);
    void RunRun1Execute();
    void RunStop1Execute();
    void HelpAbout1Execute();
    void SynEditorKeyUp(int key, Qt::KeyboardModifiers shift);
    void FileSavePicture1Execute();
    void FileExample1Execute(const std::string& path);
    void FileSaveTarget1Execute();
    void FileExercise1Execute(const std::string& path);
    // The target picture of the document's run, when it was decoded (it is
    // asked for then); a null image when it has none or it cannot be read.
    QImage TargetOfRun() const;
    // The exercise of a script just opened: its target found again.
    void FindExerciseOfOpened(const std::string& fileName);
    // Before Save As: the document keeps its exercise under the new name, and
    // its text names the exercise when it does not yet.
    void KeepExerciseThroughSaveAs();
    // The path of that target; empty when there is none.
    std::string TargetPathOfRun() const;
    void HelpReference1Execute();

    // Shared steps.
    void ConfirmSave();
    // Fills the editor with a script file's text as a saved, unchanged
    // document; an installed example keeps an empty last line to type on.
    void LoadScript(const std::string& fileName, bool example = false);
    void SetFileName(const std::string& name);
    // The run's steps once it has its folder's turn, `turn` held till its log is read.
    void RunInTurn(unsigned runNumber, const velinto::RunFiles& files, const std::string& script,
                   const std::string& documentPath, std::unique_ptr<velinto::RunFolderLock> turn);
    // `codeCacheFd`: the compiled runtime's folder (run/code_cache.h), or -1.
    int RunAndWait(const velinto::ScriptRun& run, int codeCacheFd = -1);
    void ResultStage(velinto::RunOutcome outcome);
    std::optional<velinto::RecoveryCopy> RecoveryCopyNow() const;
    void RestoreCopy(const velinto::RecoveryCopy& copy);

    // The two modes of the window, applied from one table.
    enum class Mode { Editing, Running };
    void ApplyMode(Mode mode);

    // The file dialogs of Open and Save As, pre-filled with a name, opening in
    // the folder last chosen in one of them (else the user's documents). Save
    // As refuses the installation's own folders, says why and asks again. An
    // empty result means Cancel.
    std::string AskFileName(bool save, const std::string& prefill);
    // Why a script may not be saved as `fileName`, as the learner is told;
    // empty when it may.
    QString SaveRefusal(const std::string& fileName) const;
    void ShowSaveRefusal(const QString& refusal);

    bool FRunning = false;
    bool FEnding = false;          // closing without questions, after a shutdown signal
    unsigned FRunNumber = 0;       // tells a run's own wait from a later run started during it
    int FActiveChild = 0;          // the interpreter whose wait is under way, if any
    TRunTurn* FRunTurn = nullptr;  // a run waiting for its folder, which another window's run holds
    velinto::RunLeftovers FLeftovers{velinto::RunMarksFolder()};  // what the runs left beside the scripts
    velinto::AppPaths FPaths;
    // This instance's own folder in tmp/; FPaths.FTmpDir names it.
    std::unique_ptr<velinto::InstanceFolder> FTmpFolder;
    velinto::DocumentFile FDocument;
    velinto::ExerciseTarget FTarget;  // the exercise the document was opened from
    std::string FSavedText;
    velinto::LineBreak FLineBreak = velinto::LineBreak::CrLf;
    std::string FDialogDir;  // the folder of the file last chosen in Open or Save As, this session
};
