/*
 * Stands in for the user and the installed program in the window tests: scratch folders, scripted
 * answers, and helpers that find, press and read the real widgets. ProgramFixture comes first,
 * because it sets the resource folder, message language and message scope that a window is then
 * opened under. The helpers send mouse and drag events on the window's thread and pump the event
 * loop, and WaitUntil keeps that loop turning while other threads work. RecordingMessages and
 * QuestionHold are where those threads meet the test, so mutexes guard their shared state.
 */
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <QDropEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <fstream>
#include <random>

#include "qt_text.h"
#include "sheetmill/engine/messages.h"
#include "sheetmill/engine/settings.h"
#include "sheetmill_fixtures/real_files.h"
#include "windowkit/list_view.h"
#include "windowkit/resources.h"

namespace ui_test {

using namespace sheetmill;

// An empty queue cancels, and so does a queued empty text, which is used up. With files {"",
// "a.wk4"} the first call cancels, the second gives a.wk4 and later ones cancel.
std::optional<QString> ScriptedDialogs::ChooseLotusFile(QWidget*) {
  if (files.empty()) return std::nullopt;
  QString answer = files.front();
  files.pop_front();
  if (answer.isEmpty()) return std::nullopt;
  return answer;
}

std::optional<QString> ScriptedDialogs::ChooseFolder(QWidget*, const QString& title) {
  // Recorded before the queue is looked at, so cancelled requests leave their title too.
  folderTitles.push_back(title);
  if (folders.empty()) return std::nullopt;
  QString answer = folders.front();
  folders.pop_front();
  if (answer.isEmpty()) return std::nullopt;
  return answer;
}

bool ScriptedDialogs::OpenDocument(const fs::path& path) {
  opened.push_back(path);
  return true;
}

MessageAnswer RecordingMessages::Show(const MessageRequest& request) {
  // Runs before the lock is taken: QuestionHold blocks in this callback, and holding mutex_
  // meanwhile would also block a test that calls Texts or Count.
  if (request.style == MessageStyle::kOkCancel && onQuestion) onQuestion(request);
  std::lock_guard lock(mutex_);
  shown_.push_back(request);
  // Only OK/Cancel boxes use up an answer; a plain notice gets kOk and leaves the queue as it was.
  if (request.style != MessageStyle::kOkCancel || answers_.empty()) return MessageAnswer::kOk;
  MessageAnswer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

std::vector<MessageId> RecordingMessages::Texts() const {
  std::lock_guard lock(mutex_);
  std::vector<MessageId> texts;
  for (const MessageRequest& request : shown_)
    texts.push_back(request.textId);
  return texts;
}

std::vector<MessageRequest> RecordingMessages::Shown() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

size_t RecordingMessages::Count(MessageId id) const {
  // Texts takes the lock itself; taking it here as well would deadlock, since the mutex is not
  // recursive.
  std::vector<MessageId> texts = Texts();
  return size_t(std::count(texts.begin(), texts.end(), id));
}

// Forgets the boxes shown so far but keeps the queued answers and onQuestion.
void RecordingMessages::Clear() {
  std::lock_guard lock(mutex_);
  shown_.clear();
}

void RecordingMessages::Answer(std::vector<MessageAnswer> answers) {
  std::lock_guard lock(mutex_);
  // Replaces answers left over from before instead of adding to them.
  answers_.assign(answers.begin(), answers.end());
}

QuestionHold::QuestionHold(RecordingMessages& messages) {
  // Captures the shared state and not the hold itself, so the callback stays valid in messages
  // after the hold is gone.
  messages.onQuestion = [state = state_](const MessageRequest&) {
    std::unique_lock lock(state->mutex);
    state->asked = true;
    // The wait gives up the mutex while it blocks, so the test can read asked. Once released is
    // set, later questions pass straight through.
    state->changed.wait(lock, [&] { return state->released; });
  };
}

bool QuestionHold::WaitUntilAsked(const std::function<bool()>& condition) {
  return WaitUntil([&] {
    {
      // The lock ends with this block, so the condition runs without it and may itself call
      // Release.
      std::lock_guard lock(state_->mutex);
      if (!state_->asked) return false;
    }
    return !condition || condition();
  });
}

void QuestionHold::Release() {
  {
    std::lock_guard lock(state_->mutex);
    state_->released = true;
  }
  state_->changed.notify_all();
}

namespace {

fs::path NewScratchFolder() {
  std::random_device random;
  fs::path folder = fs::temp_directory_path() /
                    ("sheetmill-ui-test-" + std::to_string(random()) + std::to_string(random()));
  fs::create_directories(folder);
  return folder;
}

}  // namespace

// messages is declared before messageScope_, so it exists when the scope is made and is destroyed
// after it.
ProgramFixture::ProgramFixture() : root_(NewScratchFolder()), messageScope_(messages) {
  for (const fs::path& folder : {programFolder(), startFolder(), desktop(), documents()}) {
    fs::create_directories(folder);
  }
  windowkit::SetResourceFolder(fs::path(SHEETMILL_SKINS_DIR) / "en");
  windowkit::SetResourceArchive({});
  SetMessageLanguage(kLanguageEnglish);
}

ProgramFixture::~ProgramFixture() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->testAttribute(Qt::WA_DeleteOnClose)) window->close();
  }
  QCoreApplication::processEvents();
  // The error_code form does not throw when the folder cannot be removed; an exception leaving a
  // destructor would end the test program.
  std::error_code error;
  fs::remove_all(root_, error);
}

ui::ProgramEnvironment ProgramFixture::environment() {
  ui::ProgramEnvironment environment;
  environment.programFolder = programFolder();
  environment.startFolder = startFolder();
  environment.desktop = desktop();
  environment.documents = documents();
  // Points into the fixture, so the environment must not be used after the fixture is gone.
  environment.dialogs = &dialogs;
  return environment;
}

std::unique_ptr<ui::VantorKestWnd> ProgramFixture::OpenMainWindow(UiLanguage language) {
  auto window = std::make_unique<ui::VantorKestWnd>(environment(), language);
  QString error;
  // ASSERT_TRUE needs a void function, so a failed build is only recorded here and the window is
  // still returned.
  EXPECT_TRUE(window->Build(&error)) << error.toStdString();
  window->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  return window;
}

fs::path ProgramFixture::CopyCorpusFile(const std::string& relative, const fs::path& folder,
                                        const std::string& newName) {
  const std::string lotus = "lotus/";
  // The prefix is cut by length, not checked: "lotus/wk4/a.wk4" asks for "wk4/a.wk4", and a path
  // shorter than six characters makes substr throw.
  fs::path source = fixtures::RealLotusFile(relative.substr(lotus.size()));
  if (source.empty()) return {};
  fs::create_directories(folder);
  fs::path target = folder / (newName.empty() ? source.filename().string() : newName);
  fs::copy_file(source, target, fs::copy_options::overwrite_existing);
  return target;
}

fs::path ProgramFixture::CopyPlainWk4(const fs::path& folder, const std::string& newName) {
  return CopyCorpusFile("lotus/wk4/sheetjs-CRLFR9.WK4", folder, newName);
}

void ProgramFixture::WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  // Binary mode writes the line ends exactly as the test gives them.
  std::ofstream(path, std::ios::binary) << text;
}

void ProgramFixture::InstallBuiltSkins() {
  fs::path built(SHEETMILL_PROGRAM_DIR);
  for (const char* name :
       {"VantorSkin+icon_en.zip", "VantorSkin+icon_jp.zip", "VantorSkin+icon_cn.zip"}) {
    fs::copy_file(built / name, programFolder() / name, fs::copy_options::overwrite_existing);
  }
  fs::copy(built / "doc", programFolder() / "doc",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  fs::copy(built / "skin", programFolder() / "skin",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

std::string ProgramFixture::Setting(const char* section, const char* key) {
  return ProfileFile(programFolder() / "setting.ini").ReadString(section, key, "<none>");
}

QWidget* FindIn(QWidget* window, const char* name) {
  auto* kitWindow = qobject_cast<windowkit::Window*>(window);
  // Also taken when window is null, since qobject_cast passes null through.
  if (kitWindow == nullptr) return nullptr;
  return kitWindow->paintManager().FindControl(QString::fromLatin1(name));
}

void ClickIn(QWidget* window, const char* name) {
  auto* button = qobject_cast<QAbstractButton*>(FindIn(window, name));
  // A failed ASSERT leaves only this helper; the calling test goes on with the failure recorded.
  ASSERT_NE(button, nullptr) << name;
  // A disabled button ignores the mouse, so without this check the press would silently do
  // nothing.
  ASSERT_TRUE(button->isEnabled()) << name << " is disabled";
  QTest::mouseClick(button, Qt::LeftButton);
  QCoreApplication::processEvents();
}

void Click(ui::VantorKestWnd& window, const char* name) {
  ClickIn(&window, name);
}

void ClickOption(QAbstractButton* option) {
  ASSERT_NE(option, nullptr);
  // Eight pixels in from the left at half height, (8, 10) for a 20-pixel option. The default click
  // position is the widget's centre, which can miss the indicator and text of a wide option.
  QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
  QCoreApplication::processEvents();
}

void Choose(QWidget* window, const char* comboName, int index) {
  auto* combo = qobject_cast<QComboBox*>(FindIn(window, comboName));
  ASSERT_NE(combo, nullptr) << comboName;
  // Choosing the entry that is already current changes nothing, so Qt sends no index change for
  // it.
  combo->setCurrentIndex(index);
  QCoreApplication::processEvents();
}

QWidget* TopLevel(const QString& objectName) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    // A closed window can stay in the top-level list until it is deleted, hence the visibility
    // test.
    if (window->objectName() == objectName && window->isVisible()) return window;
  }
  return nullptr;
}

// The condition is tested before the clock, so one that already holds succeeds even with a limit
// of 0. The limit is checked between rounds and cannot interrupt a condition that blocks.
bool WaitUntil(const std::function<bool()>& condition, int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > milliseconds) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

std::tm FixedClock::LocalNow() {
  std::tm moment{};
  // tm_year counts from 1900, giving 113, and tm_mon counts from 0, so 0 is January.
  moment.tm_year = 2013 - 1900;
  moment.tm_mon = 0;
  moment.tm_mday = 5;
  moment.tm_hour = 9;
  moment.tm_min = 30;
  return moment;
}

void ClickHeader(ui::VantorKestWnd& window, int column) {
  auto* list = qobject_cast<windowkit::ListView*>(FindIn(&window, "filelist"));
  ASSERT_NE(list, nullptr);
  QHeaderView* header = list->header();
  // The middle of the section: one that starts at 120 and is 80 wide is pressed at 160. The click
  // goes to the viewport, which is what receives a header's mouse events.
  int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

void Drop(QWidget* window, const std::vector<fs::path>& paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const fs::path& path : paths) {
    urls << QUrl::fromLocalFile(QString::fromStdString(path.string()));
  }
  data.setUrls(urls);
  QPoint centre = window->rect().center();
  QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(window, &enter);
  // The events are sent by hand, so nothing else would stop a drop on a window that refuses the
  // drag.
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(window, &drop);
}

bool WaitForRun(ui::VantorKestWnd& window) {
  return WaitUntil([&] {
    auto* button = qobject_cast<QAbstractButton*>(FindIn(&window, "btnExcute"));
    // Idle alone is not enough: the button must also read its start text again, which shows that
    // the window has caught up with the run.
    return window.run().State() == RunState::kIdle &&
           button->text() == ui::Message(MessageId::kButtonStart);
  });
}

std::vector<QString> ColumnTexts(ui::VantorKestWnd& window, int column) {
  auto* list = qobject_cast<windowkit::ListView*>(FindIn(&window, "filelist"));
  std::vector<QString> texts;
  // A missing list gives the same empty result as a list without rows.
  if (list == nullptr) return texts;
  QAbstractItemModel* model = list->model();
  // Reads the model and not the painted view, so rows scrolled out of sight are included.
  for (int row = 0; row < model->rowCount(); ++row) {
    texts.push_back(model->data(model->index(row, column)).toString());
  }
  return texts;
}

}  // namespace ui_test
