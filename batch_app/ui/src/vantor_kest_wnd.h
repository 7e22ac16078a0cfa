// The program's main window: the file list with its editing buttons, the output choices and
// the start button. It drives the engine's file list, conversion run and settings, shows the
// list through a text provider, and opens the dialogs and menus.
#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "program_environment.h"
#include "sheetmill/engine/conversion_run.h"
#include "sheetmill/engine/file_adding.h"
#include "sheetmill/engine/file_list.h"
#include "sheetmill/engine/settings.h"
#include "sheetmill/engine/ui_language.h"
#include "windowkit/list_view.h"
#include "windowkit/window.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QAbstractButton;

namespace sheetmill::ui {

// What the output options dialog keeps in the main window until the end of the next run.
struct OutputOptionsState {
  bool linearOutput = false;
  QString openPassword;
  QString permissionPassword;
  void Clear() { *this = OutputOptionsState{}; }
};

// The run reads its choices on its own thread; it gets a copy taken when Start is pressed
// (the controls it reads are disabled during the run, so the copy cannot go stale).
class RunChoicesSnapshot : public RunChoices {
 public:
  bool TimeSuffix() const override { return timeSuffix; }
  std::u16string EncodingName() const override { return encodingName; }
  int LanguageIndex() const override { return languageIndex; }
  bool LittleEndian() const override { return littleEndian; }
  std::u16string OutputFolder() const override { return outputFolder; }
  int FolderChoice() const override { return folderChoice; }

  bool timeSuffix = false;
  std::u16string encodingName;
  int languageIndex = 0;
  bool littleEndian = false;
  std::u16string outputFolder;
  int folderChoice = 0;
};

class VantorKestWnd : public windowkit::Window,
                      public windowkit::NotifySink,
                      public windowkit::ListTextProvider,
                      private FileListObserver,
                      private RunObserver,
                      private AddingControls {
  Q_OBJECT

 public:
  VantorKestWnd(const ProgramEnvironment& environment, UiLanguage language);
  ~VantorKestWnd() override;

  QString WindowClassName() const override { return QStringLiteral("Sheetmill"); }

  // Builds the layout of the current skin and sets the controls up; false (with the reason)
  // when the skin has no usable main-window layout.
  bool Build(QString* error = nullptr);

  void Notify(const windowkit::Notification& notification) override;
  int RowCount() const override;
  QString ItemText(int row, int column) const override;

  FileList& fileList() { return fileList_; }
  ConversionRun& run() { return run_; }
  OutputOptionsState& outputOptions() { return outputOptions_; }
  ProgramSettings& programSettings() { return programSettings_; }
  const ProgramEnvironment& environment() const { return environment_; }
  UiLanguage uiLanguage() const { return uiLanguage_; }
  void SetUiLanguage(UiLanguage language) { uiLanguage_ = language; }

  // Files and folders handed over on the command line ("Open with" of the desktop): added like a
  // drop, on the add thread.
  void AddPaths(const QStringList& paths) { OnFilesDropped(paths); }

  // Whether a folder scan or a drop is still adding files.
  bool Adding() const { return addThreadActive_; }
  // Waits until the add thread has finished and its rows are shown (tests, exit).
  void WaitForAdding();
  int SelectedRow() const;
  // What a row's tooltip shows: the whole path and, for a failed file, why it failed.
  QString RowToolTip(int row) const;
  // The status line under the list: progress during a run, the counts after it.
  QString StatusText() const;
  // What the engine's boxes name as their owner.
  const void* Owner() const { return static_cast<const QWidget*>(this); }

 protected:
  void OnUserMessage(int message, const QVariant& payload) override;
  bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
  void OnFilesDropped(const QStringList& paths) override;
  void OnFinalMessage() override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Building.
  void SetUpControls();
  void LookUpControls();
  void SetUpFolderChoice();
  void SetUpOutputLists();
  void Rebuild();

  // Notifications.
  void OnClick(const QString& sender, const windowkit::Notification& notification);
  void OnCommand(const QString& command);
  void OnFolderChoice(int index);
  void KeepOutputChoice();
  std::string OutputFolderToKeep() const;
  void OnLanguageGroupSelected(int index);
  void OnEncodingSelected();
  void OnByteOrderSelected(const QString& sender, bool selected);

  // The file list.
  void AddFileByDialog();
  void AddFolderByDialog();
  void StartAddThread(std::function<void()> work);
  void OnAddFinished();
  bool ListEditable() const;
  void RemoveSelected();
  void MoveSelected(bool up);
  void SortByHeader(const QString& headerButton);
  void OpenSource(int row);
  void SelectRowBy(int step);
  void ShowAppendedRows();

  // The run.
  void OnStartButton();
  void StartRun();
  void OnRunFinished();
  void ShowProgress(int changedRow);
  void SetListControlsEnabled(bool enabled, bool includingStartButton);
  void ApplyByteOrderRule(bool full);
  void ChooseOutputFolder();
  void CloseByButton();

  // Dialogs and menus.
  void OpenListMenu(QPoint point);
  void OpenMainMenu(QPoint point);
  void ShowFileInformation();
  void AskForPassword();
  void ShowHelp();

  // Observers of the engine (called on worker threads).
  void RowAppended(size_t row) override;
  void RowChanged(size_t row) override;
  void RunFinished() override;
  void SetEnabled(bool enabled) override;

  ProgramEnvironment environment_;
  UiLanguage uiLanguage_;
  ProgramSettings programSettings_;
  FileList fileList_;
  RunChoicesSnapshot runChoices_;
  ConversionRun run_;
  OutputOptionsState outputOptions_;
  ByteOrderSetting byteOrder_;

  // Rows appended by an add thread are shown in batches: one list update per tick instead of
  // one per file keeps the window responsive while thousands of files arrive.
  QTimer appendedRowsTimer_;
  std::thread addThread_;
  std::atomic<bool> addThreadActive_{false};
  bool closeWhenIdle_ = false;

  // The layout's controls (owned by the layout).
  QPointer<windowkit::ListView> fileListView_;
  QPointer<QAbstractButton> startButton_;
  QPointer<QComboBox> folderChoice_;
  QPointer<QLineEdit> outputPath_;
  QPointer<QLabel> statusLine_;
  QPointer<QAbstractButton> outputPathButton_;
  QPointer<QAbstractButton> timeSuffix_;
  QPointer<QComboBox> encodingList_;
  QPointer<QComboBox> languageList_;
  QPointer<QAbstractButton> bigEndian_;
  QPointer<QAbstractButton> littleEndian_;
};

}  // namespace sheetmill::ui
