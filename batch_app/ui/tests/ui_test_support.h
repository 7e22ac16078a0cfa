// What the window tests share: a program folder of their own with the skins, services that
// answer in place of a user, real Lotus files to list, and ways to press the windows' controls.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QString>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "program_environment.h"
#include "sheetmill/engine/message_service.h"
#include "ui_services.h"
#include "vantor_kest_wnd.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace ui_test {

namespace fs = std::filesystem;

// Answers the file and folder dialogs from queues and records the documents opened.
class ScriptedDialogs : public sheetmill::ui::DialogService {
 public:
  std::optional<QString> ChooseLotusFile(QWidget* owner) override;
  std::optional<QString> ChooseFolder(QWidget* owner, const QString& title) override;
  bool OpenDocument(const fs::path& path) override;

  std::deque<QString> files;    // an empty text: cancelled
  std::deque<QString> folders;  // an empty text: cancelled
  std::vector<QString> folderTitles;
  std::vector<fs::path> opened;
};

// Records every box and answers questions with the next given answer (OK when none are left).
// Thread-safe: the run and the add threads ask from their own threads.
class RecordingMessages : public sheetmill::MessageService {
 public:
  sheetmill::MessageAnswer Show(const sheetmill::MessageRequest& request) override;
  std::vector<sheetmill::MessageId> Texts() const;
  std::vector<sheetmill::MessageRequest> Shown() const;
  size_t Count(sheetmill::MessageId id) const;
  void Clear();
  void Answer(std::vector<sheetmill::MessageAnswer> answers);
  // Called (on the asking thread) for every question before it is answered.
  std::function<void(const sheetmill::MessageRequest&)> onQuestion;

 private:
  mutable std::mutex mutex_;
  std::vector<sheetmill::MessageRequest> shown_;
  std::deque<sheetmill::MessageAnswer> answers_;
};

// Holds the run at its questions until released, so that a test can look at the window while
// the run waits on its own thread. The hold is released when it ends, and the state the waiting
// run reads outlives it, so a failing test never leaves the run stuck or reading freed memory.
class QuestionHold {
 public:
  explicit QuestionHold(RecordingMessages& messages);
  ~QuestionHold() { Release(); }
  QuestionHold(const QuestionHold&) = delete;
  QuestionHold& operator=(const QuestionHold&) = delete;

  // Lets the window work until the run has asked and the condition (if any) holds.
  bool WaitUntilAsked(const std::function<bool()>& condition = {});
  void Release();

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool asked = false;
    bool released = false;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// A test's program: folders of its own, the English skin folder, the answering services.
class ProgramFixture {
 public:
  ProgramFixture();
  ~ProgramFixture();

  const fs::path& root() const { return root_; }
  fs::path programFolder() const { return root_ / "program"; }
  fs::path startFolder() const { return root_ / "start"; }
  fs::path desktop() const { return root_ / "Desktop"; }
  fs::path documents() const { return root_ / "Documents"; }
  sheetmill::ui::ProgramEnvironment environment();

  // A main window built and shown in the given language.
  std::unique_ptr<sheetmill::ui::VantorKestWnd> OpenMainWindow(
      sheetmill::UiLanguage language = sheetmill::UiLanguage::kEnglish);

  // Copies a real Lotus file ("lotus/wk4/...") into a folder (created); empty when the file is
  // one of those kept out of the repository and the wider collection is not there.
  fs::path CopyCorpusFile(const std::string& relative, const fs::path& folder,
                          const std::string& newName = {});
  // A plain real WK4 worksheet that travels with the repository, for tests that need any one.
  fs::path CopyPlainWk4(const fs::path& folder, const std::string& newName = "example.wk4");
  void WriteText(const fs::path& path, const std::string& text);
  // Puts the skin archives and manuals of the build beside the test's program.
  void InstallBuiltSkins();
  std::string Setting(const char* section, const char* key);

  ScriptedDialogs dialogs;
  RecordingMessages messages;

 private:
  fs::path root_;
  sheetmill::ScopedMessageService messageScope_;
};

// Presses a control of a window with the mouse, as a user would.
void Click(sheetmill::ui::VantorKestWnd& window, const char* name);
void ClickIn(QWidget* window, const char* name);
QWidget* FindIn(QWidget* window, const char* name);
template <class Kind>
Kind* ControlAs(QWidget* window, const char* name) {
  return qobject_cast<Kind*>(FindIn(window, name));
}
// Clicks a check box or radio button on its indicator, where a user clicks.
void ClickOption(QAbstractButton* option);
// Selects an entry of a drop-down list as a user would (the list sends "itemselect").
void Choose(QWidget* window, const char* comboName, int index);

// The open top-level window with that object name, or null.
QWidget* TopLevel(const QString& objectName);
// Lets queued events run until the condition holds (at most a few seconds).
bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 10000);

// A clock that always reads the same moment (2013-01-05 09:30:00).
class FixedClock : public sheetmill::RunClock {
 public:
  std::tm LocalNow() override;
  double Seconds() override { return 0; }
};

// Presses the header button of a column of the file list.
void ClickHeader(sheetmill::ui::VantorKestWnd& window, int column);
// Drops local files and folders on the window, in that order.
void Drop(QWidget* window, const std::vector<std::filesystem::path>& paths);
// Waits for a run to finish and its rows to be shown again.
bool WaitForRun(sheetmill::ui::VantorKestWnd& window);

// The texts of one column, row by row, as the list shows them.
std::vector<QString> ColumnTexts(sheetmill::ui::VantorKestWnd& window, int column);

}  // namespace ui_test
