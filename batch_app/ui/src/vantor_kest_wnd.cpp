#include "vantor_kest_wnd.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolTip>
#include <chrono>

#include "dialogs.h"
#include "kest_window_impl_base.h"
#include "menus.h"
#include "output_options.h"
#include "qt_text.h"
#include "sheetmill/engine/message_service.h"
#include "sheetmill/engine/output_choices.h"
#include "sheetmill/engine/startup.h"
#include "sheetmill/engine/text.h"
#include "ui_services.h"
#include "window_messages.h"

namespace sheetmill::ui {
namespace {

constexpr char kLayout[] = "vantormain+list.xml";

// The controls a run or an add thread switches off, so that nothing removes or reorders
// entries, or changes the output choices, while they work.
constexpr const char* kListControls[] = {
    "closebtn", "btnAddFile", "btnAddFolder", "btnRemoveSel", "btnRemoveAll",   "btnDown", "btnUp",
    "ComboUI1", "ComboUI2",   "edOutPath",    "cmbFolderSet", "opAddTimeToEnd", "filelist"};

constexpr std::chrono::milliseconds kAppendedRowsInterval{40};

enum FolderChoice { kSameFolder = 0, kDesktop = 1, kDocuments = 2, kSpecifiedFolder = 3 };

// Options of one group cannot be cleared one by one while they are exclusive.
void SetOptionChecked(QAbstractButton* option, bool checked) {
  if (option == nullptr) return;
  QSignalBlocker quiet(option);
  bool exclusive = option->autoExclusive();
  option->setAutoExclusive(false);
  option->setChecked(checked);
  option->setAutoExclusive(exclusive);
}

std::optional<Column> ColumnOfHeader(const QString& headerButton) {
  if (IsNamed(headerButton, "hbtnFilename")) return Column::kName;
  if (IsNamed(headerButton, "hbtnEncrypted")) return Column::kEncryption;
  if (IsNamed(headerButton, "hbtnState")) return Column::kState;
  if (IsNamed(headerButton, "hbtnFilePath")) return Column::kFolder;
  return std::nullopt;
}

// Names are what users read first; the folder takes the rest of the width.
void SizeListColumns(windowkit::ListView& list) {
  constexpr int kWidths[] = {240, 110, 150};
  for (int column = 0; column < int(std::size(kWidths)); ++column) {
    list.header()->resizeSection(column, kWidths[column]);
  }
}

}  // namespace

VantorKestWnd::VantorKestWnd(const ProgramEnvironment& environment, UiLanguage language)
    : windowkit::Window(nullptr, windowkit::WindowKind::kMain),
      environment_(environment),
      uiLanguage_(language),
      programSettings_(environment.programFolder),
      run_(fileList_, runChoices_, *this, programSettings_,
           environment.clock != nullptr ? *environment.clock : SystemClock()) {
  setObjectName(WindowClassName());
  setWindowTitle(QStringLiteral("Sheetmill"));
  fileList_.SetObserver(this);
  paintManager().AddNotifier(this);
  appendedRowsTimer_.setSingleShot(true);
  appendedRowsTimer_.setInterval(kAppendedRowsInterval);
  connect(&appendedRowsTimer_, &QTimer::timeout, this, [this] { ShowAppendedRows(); });
}

// The list view and the controls outlive the members they read (the base class deletes them),
// so they are cut off from the file list first.
VantorKestWnd::~VantorKestWnd() {
  if (fileListView_) fileListView_->SetTextProvider(nullptr);
  paintManager().RemoveNotifier(this);
  fileList_.SetObserver(nullptr);
  if (addThread_.joinable()) addThread_.join();
  run_.Wait();
}

bool VantorKestWnd::Build(QString* error) {
  if (!CreateFromLayout(QString::fromLatin1(kLayout), error)) return false;
  SetUpControls();
  return true;
}

// A new language rebuilds the layout, which would bring back the layout's own size: the user's
// size stays, and so do the listed files with what became of them. A run or an add going on
// keeps the new controls switched off as the old ones were.
void VantorKestWnd::Rebuild() {
  QSize kept = size();
  QString error;
  if (!Build(&error)) {
    ShowMessage(static_cast<QWidget*>(this), MessageId::kSkinMissing, MessageId::kCaptionWrong,
                MessageStyle::kOk, ToU16(error));
    close();
    return;
  }
  if (addThreadActive_) {
    SetListControlsEnabled(false, true);
    SetAcceptDroppedFiles(false);
  } else if (run_.State() != RunState::kIdle) {
    SetListControlsEnabled(false, false);
    if (startButton_) startButton_->setText(Message(MessageId::kButtonCancel));
  } else if (statusLine_ && run_.Counts().total > 0) {
    statusLine_->setText(ToQString(CountsText(run_.Counts())));
  }
  resize(kept.expandedTo(minimumSize()));
  update();
}

void VantorKestWnd::SetUpControls() {
  SetAcceptDroppedFiles(true);
  ApplyUiLanguage(uiLanguage_);
  LookUpControls();
  if (outputPath_) outputPath_->setReadOnly(true);
  SetUpFolderChoice();
  SetOptionChecked(timeSuffix_, programSettings_.AddTime());
  fileList_.ResetSortOrder();
  outputOptions_.Clear();
  if (fileListView_) {
    fileListView_->SetTextProvider(this);
    SizeListColumns(*fileListView_);
    fileListView_->viewport()->installEventFilter(this);
    fileListView_->ResetRows();  // a rebuilt window shows the entries it already holds
  }
  SetUpOutputLists();
  if (startButton_) startButton_->setText(Message(MessageId::kButtonStart));
}

void VantorKestWnd::LookUpControls() {
  const windowkit::PaintManager& controls = paintManager();
  fileListView_ = controls.Find<windowkit::ListView>("filelist");
  startButton_ = controls.Find<QAbstractButton>("btnExcute");
  folderChoice_ = controls.Find<QComboBox>("cmbFolderSet");
  outputPath_ = controls.Find<QLineEdit>("edOutPath");
  statusLine_ = controls.Find<QLabel>("lblHint");
  outputPathButton_ = controls.Find<QAbstractButton>("BtnOutPath");
  timeSuffix_ = controls.Find<QAbstractButton>("opAddTimeToEnd");
  encodingList_ = controls.Find<QComboBox>("ComboUI1");
  languageList_ = controls.Find<QComboBox>("ComboUI2");
  bigEndian_ = controls.Find<QAbstractButton>("OptionBig");
  littleEndian_ = controls.Find<QAbstractButton>("OptionLittle");
}

// The kept choice comes back as it was left: beside the sources, or the kept folder, which picks
// the Desktop, Documents or a folder of the user's own. Without a kept folder the start folder's
// settings name one, else the Desktop.
void VantorKestWnd::SetUpFolderChoice() {
  std::string folder = programSettings_.OutputPath();
  if (folder.empty()) {
    folder = StartDirectorySettings(environment_.startFolder).OutputFolder(environment_.desktop);
  }
  int choice = programSettings_.FolderChoice() == kSameFolder
                   ? kSameFolder
                   : FolderChoiceOf(folder, environment_.desktop, environment_.documents);
  if (folderChoice_) {
    QSignalBlocker quiet(folderChoice_);
    folderChoice_->setCurrentIndex(choice);
  }
  OnFolderChoice(choice);
  if (choice == kSpecifiedFolder && outputPath_)
    outputPath_->setText(QString::fromStdString(folder));
}

// The folder worth keeping: none for the same-folder choice or while no folder is chosen.
std::string VantorKestWnd::OutputFolderToKeep() const {
  int choice = folderChoice_ ? folderChoice_->currentIndex() : kDesktop;
  if (choice == kSameFolder || !outputPath_) return {};
  QString text = outputPath_->text();
  if (text.isEmpty() || text == Message(MessageId::kSpecifiedFolder)) return {};
  return text.toStdString();
}

void VantorKestWnd::KeepOutputChoice() {
  programSettings_.SetOutputChoice(folderChoice_ ? folderChoice_->currentIndex() : kDesktop,
                                   OutputFolderToKeep());
}

void VantorKestWnd::OnFolderChoice(int index) {
  if (outputPathButton_) outputPathButton_->setEnabled(index == kSpecifiedFolder);
  if (!outputPath_) return;
  switch (index) {
    case kSameFolder:
      outputPath_->setText(Message(MessageId::kTheSameFolder));
      // Converting beside the sources must not replace an earlier result without a trace.
      if (timeSuffix_) timeSuffix_->setChecked(true);
      break;
    case kDesktop:
      outputPath_->setText(PathToQString(environment_.desktop));
      break;
    case kDocuments:
      outputPath_->setText(PathToQString(environment_.documents));
      break;
    case kSpecifiedFolder:
      outputPath_->setText(Message(MessageId::kSpecifiedFolder));
      break;
    default:
      break;
  }
}

// The language group decides the encodings offered; the stored positions pick the entries.
void VantorKestWnd::SetUpOutputLists() {
  byteOrder_ = programSettings_.ByteOrder();
  SelectListPositions(languageList_, encodingList_, MainWindowListPositions(programSettings_));
  ApplyByteOrderRule(true);
}

void VantorKestWnd::OnLanguageGroupSelected(int index) {
  FillEncodingList(encodingList_, index);
  ApplyByteOrderRule(true);
}

void VantorKestWnd::OnEncodingSelected() {
  ApplyByteOrderRule(true);
}

// The byte order matters only for the Unicode encodings of more than one byte. A full pass
// also puts the stored choice back; a light one (controls coming back after a run) only
// decides whether the options can be used.
void VantorKestWnd::ApplyByteOrderRule(bool full) {
  int language = languageList_ ? languageList_->currentIndex() : -1;
  int encoding = encodingList_ ? encodingList_->currentIndex() : -1;
  bool usable = ByteOrderUsable(language, encoding);
  for (QAbstractButton* option : {bigEndian_.data(), littleEndian_.data()}) {
    if (option) option->setEnabled(usable);
  }
  if (!full) return;
  if (!usable) {
    SetOptionChecked(bigEndian_, false);
    SetOptionChecked(littleEndian_, false);
    return;
  }
  if (byteOrder_.bigEndian) {
    SetOptionChecked(bigEndian_, true);
  } else if (byteOrder_.littleEndian) {
    SetOptionChecked(littleEndian_, true);
  }
}

void VantorKestWnd::OnByteOrderSelected(const QString& sender, bool selected) {
  if (!selected) return;  // the other option of the pair reports its own selection
  bool big = IsNamed(sender, "OptionBig");
  programSettings_.SetByteOrder(big);
  byteOrder_ = ByteOrderSetting{big, !big};
}

// ---------------------------------------------------------------------------------------------
// Notifications

void VantorKestWnd::Notify(const windowkit::Notification& n) {
  const QString& sender = n.sender;
  if (n.type == windowkit::notify::kClick) {
    OnClick(sender, n);
  } else if (n.type == windowkit::notify::kSelectChanged) {
    if (IsNamed(sender, "opAddTimeToEnd")) programSettings_.SetAddTime(n.selected);
    if (IsNamed(sender, "OptionBig") || IsNamed(sender, "OptionLittle"))
      OnByteOrderSelected(sender, n.selected);
  } else if (n.type == windowkit::notify::kItemSelect) {
    if (IsNamed(sender, "cmbFolderSet")) {
      OnFolderChoice(n.index);
      KeepOutputChoice();
    }
    if (IsNamed(sender, "ComboUI2")) OnLanguageGroupSelected(n.index);
    if (IsNamed(sender, "ComboUI1")) OnEncodingSelected();
  } else if (n.type == windowkit::notify::kItemActivate) {
    if (IsNamed(sender, "filelist")) OpenSource(n.index);
  } else if (n.type == windowkit::notify::kHeaderClick) {
    SortByHeader(sender);
  } else if (n.type == windowkit::notify::kMenu) {
    if (IsNamed(sender, "filelist")) OpenListMenu(n.point);
  } else if (n.type.startsWith(QLatin1String("menu_"))) {
    OnCommand(n.type);
  }
}

void VantorKestWnd::OnClick(const QString& sender, const windowkit::Notification& n) {
  if (IsNamed(sender, "closebtn")) return CloseByButton();
  if (IsNamed(sender, "minbtn")) return showMinimized();
  if (IsNamed(sender, "menubtn")) return OpenMainMenu(n.point);
  if (IsNamed(sender, "BtnDetailSet")) {
    OpenDialog<DetailPage>(*this);
    return;
  }
  if (IsNamed(sender, "BtnMore")) {
    OpenDialog<OutDetailPage>(*this);
    return;
  }
  if (IsNamed(sender, "btnExcute")) return OnStartButton();
  if (IsNamed(sender, "btnAddFile")) return AddFileByDialog();
  if (IsNamed(sender, "btnAddFolder")) return AddFolderByDialog();
  if (IsNamed(sender, "btnRemoveSel")) return RemoveSelected();
  if (IsNamed(sender, "btnRemoveAll")) return OnCommand(QStringLiteral("menu_DeleteAll"));
  if (IsNamed(sender, "BtnOutPath")) return ChooseOutputFolder();
  if (IsNamed(sender, "btnUp")) return MoveSelected(true);
  if (IsNamed(sender, "btnDown")) return MoveSelected(false);
}

void VantorKestWnd::OnCommand(const QString& command) {
  if (IsNamed(command, "menu_Up")) return MoveSelected(true);
  if (IsNamed(command, "menu_Down")) return MoveSelected(false);
  if (IsNamed(command, "menu_DeleteThis")) return RemoveSelected();
  if (IsNamed(command, "menu_DeleteAll")) {
    if (!ListEditable()) return;
    fileList_.RemoveAll();
    if (fileListView_) fileListView_->ResetRows();
    return;
  }
  if (IsNamed(command, "menu_Decrypt")) return AskForPassword();
  if (IsNamed(command, "menu_FileInfo")) return ShowFileInformation();
  if (IsNamed(command, "menu_Help")) return ShowHelp();
  if (IsNamed(command, "menu_About")) {
    OpenDialog<KestAboutDialog>(*this);
    return;
  }
  if (IsNamed(command, "menu_Language")) {
    OpenDialog<Kestlanguage>(*this);
    return;
  }
}

void VantorKestWnd::OnUserMessage(int message, const QVariant& payload) {
  switch (message) {
    case kMessageRebuild:
      return Rebuild();
    case kMessageRowAppended:
      if (!appendedRowsTimer_.isActive()) appendedRowsTimer_.start();
      return;
    case kMessageRowChanged:
      ShowAppendedRows();  // a row the run works on is a row the list shows
      if (fileListView_ && payload.toInt() < fileListView_->RowCount()) {
        fileListView_->RowsChanged(payload.toInt(), payload.toInt());
      }
      ShowProgress(payload.toInt());
      return;
    case kMessageRunFinished:
      return OnRunFinished();
    case kMessageAddFinished:
      return OnAddFinished();
    default:
      return;
  }
}

bool VantorKestWnd::OnKeyDown(int key, Qt::KeyboardModifiers) {
  switch (key) {
    case Qt::Key_Delete:
      RemoveSelected();
      return true;
    case Qt::Key_Up:
      SelectRowBy(-1);
      return true;
    case Qt::Key_Down:
      SelectRowBy(+1);
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------------------------
// The file list

bool VantorKestWnd::ListEditable() const {
  return !addThreadActive_ && run_.State() == RunState::kIdle;
}

int VantorKestWnd::RowCount() const {
  return int(fileList_.Count());
}

QString VantorKestWnd::ItemText(int row, int column) const {
  if (row < 0 || column < 0 || column >= int(kColumnCount)) return {};
  return ToQString(fileList_.Text(size_t(row), Column(column)));
}

int VantorKestWnd::SelectedRow() const {
  return fileListView_ ? fileListView_->SelectedRow() : -1;
}

QString VantorKestWnd::RowToolTip(int row) const {
  if (row < 0 || row >= RowCount()) return {};
  QString tip = ToQString(fileList_.SourcePath(size_t(row)));
  std::optional<FileEntry> entry = fileList_.Entry(size_t(row));
  if (entry && !entry->reason.empty()) tip += QLatin1Char('\n') + ToQString(TextOf(entry->reason));
  return tip;
}

QString VantorKestWnd::StatusText() const {
  return statusLine_ ? statusLine_->text() : QString();
}

// Folder names are cut to the column's width: the tooltip shows the whole path, and why a file
// failed.
bool VantorKestWnd::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ToolTip || !fileListView_ || watched != fileListView_->viewport()) {
    return windowkit::Window::eventFilter(watched, event);
  }
  auto* help = static_cast<QHelpEvent*>(event);
  QString tip = RowToolTip(fileListView_->indexAt(help->pos()).row());
  if (tip.isEmpty()) {
    QToolTip::hideText();
  } else {
    QToolTip::showText(help->globalPos(), tip, fileListView_->viewport());
  }
  return true;
}

void VantorKestWnd::AddFileByDialog() {
  std::optional<QString> path = environment_.dialogs->ChooseLotusFile(this);
  if (!path) return;
  AddChosenFile(fileList_, ToU16(*path), Owner());
  ShowAppendedRows();
}

void VantorKestWnd::AddFolderByDialog() {
  std::optional<QString> folder =
      environment_.dialogs->ChooseFolder(this, Message(MessageId::kAddFolderTitle));
  if (!folder) return;
  std::u16string chosen = ToU16(*folder);
  StartAddThread([this, chosen] { FolderScan(fileList_, chosen, this, Owner()); });
}

void VantorKestWnd::OnFilesDropped(const QStringList& paths) {
  if (addThreadActive_ || run_.State() != RunState::kIdle) return;
  std::vector<std::u16string> dropped;
  for (const QString& path : paths)
    dropped.push_back(ToU16(path));
  SetAcceptDroppedFiles(false);
  StartAddThread([this, dropped] { AddDroppedPaths(fileList_, dropped, this, Owner()); });
}

// Folder scans and drops run on a thread of their own so that a folder of thousands of files
// never stalls the window; the rows arrive as posted messages.
void VantorKestWnd::StartAddThread(std::function<void()> work) {
  if (addThreadActive_) return;
  if (addThread_.joinable()) addThread_.join();
  SetListControlsEnabled(false, true);
  addThreadActive_ = true;
  addThread_ = std::thread([this, work = std::move(work)] {
    ApplyUiLanguage(uiLanguage_);
    work();
    PostUserMessage(kMessageAddFinished);
  });
}

void VantorKestWnd::OnAddFinished() {
  if (addThread_.joinable()) addThread_.join();
  addThreadActive_ = false;
  ShowAppendedRows();
  SetListControlsEnabled(true, true);
  SetAcceptDroppedFiles(true);
  if (closeWhenIdle_) close();
}

void VantorKestWnd::WaitForAdding() {
  while (addThreadActive_) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  QCoreApplication::processEvents();
}

void VantorKestWnd::ShowAppendedRows() {
  appendedRowsTimer_.stop();
  if (!fileListView_) return;
  int added = RowCount() - fileListView_->RowCount();
  if (added > 0) {
    fileListView_->RowsAppended(added);
  } else if (added < 0) {
    fileListView_->ResetRows();
  }
}

void VantorKestWnd::RemoveSelected() {
  if (!ListEditable()) return;
  int row = SelectedRow();
  if (row < 0 || !fileList_.Remove(size_t(row))) return;
  if (fileListView_) fileListView_->ResetRows();
}

void VantorKestWnd::MoveSelected(bool up) {
  if (!ListEditable()) return;
  int row = SelectedRow();
  if (row < 0) return;
  bool moved = up ? fileList_.MoveUp(size_t(row)) : fileList_.MoveDown(size_t(row));
  if (!moved || !fileListView_) return;
  fileListView_->ResetRows();
  fileListView_->SelectRow(up ? row - 1 : row + 1);
}

void VantorKestWnd::SelectRowBy(int step) {
  if (!fileListView_) return;
  int row = SelectedRow();
  int next = row + step;
  if (step < 0 && row < 1) return;
  if (next < 0 || next >= fileListView_->RowCount()) return;
  fileListView_->SelectRow(next);
}

void VantorKestWnd::SortByHeader(const QString& headerButton) {
  std::optional<Column> column = ColumnOfHeader(headerButton);
  if (!column || !ListEditable()) return;
  fileList_.SortByColumn(*column);
  if (fileListView_) fileListView_->ResetRows();
}

void VantorKestWnd::OpenSource(int row) {
  if (row < 0 || row >= RowCount()) return;
  environment_.dialogs->OpenDocument(std::filesystem::path(fileList_.SourcePath(size_t(row))));
}

// ---------------------------------------------------------------------------------------------
// The run

void VantorKestWnd::OnStartButton() {
  MessageId problem = CheckBeforeStart(outputPath_ ? ToU16(outputPath_->text()) : u"", fileList_);
  if (problem != MessageId::kNone) {
    ShowMessage(Owner(), problem, MessageId::kCaptionNotice, MessageStyle::kOk);
    return;
  }
  if (run_.State() != RunState::kIdle) {
    run_.Cancel();
    return;
  }
  StartRun();
}

void VantorKestWnd::StartRun() {
  ShowAppendedRows();
  byteOrder_ = programSettings_.ByteOrder();
  runChoices_.timeSuffix = timeSuffix_ && timeSuffix_->isChecked();
  runChoices_.encodingName = encodingList_ ? ToU16(encodingList_->currentText()) : u"";
  runChoices_.languageIndex = languageList_ ? languageList_->currentIndex() : 0;
  runChoices_.littleEndian = littleEndian_ && littleEndian_->isChecked();
  runChoices_.outputFolder = outputPath_ ? ToU16(outputPath_->text()) : u"";
  runChoices_.folderChoice = folderChoice_ ? folderChoice_->currentIndex() : 0;

  SetListControlsEnabled(false, false);
  if (startButton_) startButton_->setText(Message(MessageId::kButtonCancel));
  // What the last run left in the rows goes now, not only when the run reaches each row.
  fileList_.ResetStates();
  if (fileListView_ && RowCount() > 0) fileListView_->RowsChanged(0, RowCount() - 1);
  if (!run_.Start(Owner())) OnRunFinished();
}

// The row the run last touched stays in view, and the status line says how far the run has come.
// The row of the message is used, not the run's current one: by the time the message is handled
// the run may be between files.
void VantorKestWnd::ShowProgress(int changedRow) {
  if (run_.State() == RunState::kIdle || changedRow < 0 || changedRow >= RowCount()) return;
  if (fileListView_) fileListView_->scrollTo(fileListView_->model()->index(changedRow, 0));
  if (!statusLine_) return;
  statusLine_->setText(ToQString(ToUtf16(FormatMessageUtf8(
      MessageId::kRunProgress, {std::to_string(changedRow + 1), std::to_string(run_.Counts().total),
                                ToUtf8(fileList_.Text(size_t(changedRow), Column::kName))}))));
}

// The rows keep what became of them, failures with their reasons, until the next run or until
// they are removed; the status line keeps the counts.
void VantorKestWnd::OnRunFinished() {
  SetListControlsEnabled(true, false);
  if (startButton_) startButton_->setText(Message(MessageId::kButtonStart));
  outputOptions_.Clear();
  if (fileListView_) fileListView_->ResetRows();
  if (statusLine_) statusLine_->setText(ToQString(CountsText(run_.Counts())));
  if (closeWhenIdle_) close();
}

void VantorKestWnd::SetListControlsEnabled(bool enabled, bool includingStartButton) {
  for (const char* name : kListControls) {
    if (QWidget* control = paintManager().FindControl(QString::fromLatin1(name))) {
      control->setEnabled(enabled);
    }
  }
  if (includingStartButton && startButton_) startButton_->setEnabled(enabled);
  // The browse button belongs to the "Specified folder" choice only.
  if (outputPathButton_) {
    outputPathButton_->setEnabled(enabled && folderChoice_ &&
                                  folderChoice_->currentIndex() == kSpecifiedFolder);
  }
  if (enabled) {
    ApplyByteOrderRule(false);
  } else {
    for (QAbstractButton* option : {bigEndian_.data(), littleEndian_.data()}) {
      if (option) option->setEnabled(false);
    }
  }
}

void VantorKestWnd::ChooseOutputFolder() {
  std::optional<QString> folder =
      environment_.dialogs->ChooseFolder(this, Message(MessageId::kAddFolderTitle));
  if (!folder || !outputPath_) return;
  outputPath_->setText(*folder);
  KeepOutputChoice();
}

// The folder is kept as a folder, never as the text that stands for the same-folder choice or
// for a folder still to be chosen.
void VantorKestWnd::CloseByButton() {
  QString folder = outputPath_ ? outputPath_->text() : QString();
  if (!folder.isEmpty()) {
    programSettings_.SetListPositions(encodingList_ ? encodingList_->currentIndex() : 0,
                                      languageList_ ? languageList_->currentIndex() : 0);
    KeepOutputChoice();
  }
  close();
}

// Closing while files are added or converted waits for them: the run stops after its current
// file, and the window closes when the worker is done.
void VantorKestWnd::closeEvent(QCloseEvent* event) {
  if (addThreadActive_ || run_.State() != RunState::kIdle) {
    closeWhenIdle_ = true;
    run_.Cancel();
    event->ignore();
    return;
  }
  windowkit::Window::closeEvent(event);
}

void VantorKestWnd::OnFinalMessage() {
  paintManager().RemoveNotifier(this);
  if (fileListView_) fileListView_->SetTextProvider(nullptr);
  fileList_.RemoveAll();
}

// ---------------------------------------------------------------------------------------------
// Dialogs and menus

void VantorKestWnd::OpenListMenu(QPoint point) {
  if (!fileListView_ || !fileListView_->isEnabled()) return;
  auto* menu = new CKestListMenuWnd(fileListView_, paintManager());
  if (!menu->Open(point)) delete menu;
}

void VantorKestWnd::OpenMainMenu(QPoint point) {
  QWidget* button = paintManager().FindControl(QStringLiteral("menubtn"));
  auto* menu = new CKestSysMenuWnd(button != nullptr ? button : this, paintManager());
  if (!menu->Open(point)) delete menu;
}

void VantorKestWnd::ShowFileInformation() {
  int row = SelectedRow();
  std::optional<FileEntry> entry = row >= 0 ? fileList_.Entry(size_t(row)) : std::nullopt;
  if (!entry) return;
  if (entry->encryption != Encryption::kUnencrypted && entry->password.empty()) {
    ShowMessage(Owner(), MessageId::kMustDecryptFirst, MessageId::kCaptionNotice,
                MessageStyle::kOk);
    return;
  }
  OpenDialog<DocinfoPage>(*this, std::filesystem::path(fileList_.SourcePath(size_t(row))));
}

void VantorKestWnd::AskForPassword() {
  int row = SelectedRow();
  std::optional<FileEntry> entry = row >= 0 ? fileList_.Entry(size_t(row)) : std::nullopt;
  if (!entry) return;
  if (entry->encryption != Encryption::kEncrypted) {
    ShowMessage(Owner(), MessageId::kNoNeedToDecrypt, MessageId::kCaptionNotice, MessageStyle::kOk);
    return;
  }
  OpenDialog<PWPage>(*this);
}

void VantorKestWnd::ShowHelp() {
  std::filesystem::path manual =
      environment_.programFolder / LoadMessageUtf8(MessageId::kHelpDocument);
  std::error_code error;
  if (!std::filesystem::is_regular_file(manual, error) ||
      !environment_.dialogs->OpenDocument(manual)) {
    ShowMessage(Owner(), MessageId::kHelpMissing, MessageId::kCaptionWrong, MessageStyle::kOk,
                manual.u16string());
  }
}

// ---------------------------------------------------------------------------------------------
// What the engine's threads report

void VantorKestWnd::RowAppended(size_t row) {
  PostUserMessage(kMessageRowAppended, qint64(row));
}

void VantorKestWnd::RowChanged(size_t row) {
  PostUserMessage(kMessageRowChanged, qint64(row));
}

void VantorKestWnd::RunFinished() {
  PostUserMessage(kMessageRunFinished);
}

// The window switches the controls itself when an add thread starts and ends: a drop of several
// folders would otherwise switch them on between two folders.
void VantorKestWnd::SetEnabled(bool) {}

}  // namespace sheetmill::ui
