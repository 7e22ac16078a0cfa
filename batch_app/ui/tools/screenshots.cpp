// sheetmill-screenshots: pictures of the desktop program for the README. It starts the real
// main window on Qt's offscreen platform in English, Japanese and Chinese, adds the examples,
// converts them and takes the picture while the rows show their results; then it pictures the
// output options dialog.
//
//   sheetmill-screenshots EXAMPLES_FOLDER OUTPUT_FOLDER
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QPixmap>
#include <QThread>
#include <filesystem>
#include <iostream>

#include "dialogs.h"
#include "qt_text.h"
#include "sheetmill/engine/file_adding.h"
#include "sheetmill/engine/startup.h"
#include "ui_services.h"
#include "vantor_kest_wnd.h"
#include "windowkit/resources.h"

namespace fs = std::filesystem;
using namespace sheetmill;

namespace {

// Answers every box with OK; when the run's final notice comes, the rows still show how each
// file went, so that is when the main window is pictured.
class PicturingMessages : public MessageService {
 public:
  MessageAnswer Show(const MessageRequest& request) override {
    bool closing =
        request.textId == MessageId::kSuccess || request.textId == MessageId::kRunHadFailures;
    if (closing && window != nullptr) {
      QMetaObject::invokeMethod(
          window, [this] { Save(window, target); }, Qt::BlockingQueuedConnection);
    }
    return MessageAnswer::kOk;
  }
  static void Save(QWidget* widget, const fs::path& path) {
    QCoreApplication::processEvents();
    if (!widget->grab().save(ui::PathToQString(path))) {
      std::cerr << "cannot write " << path << "\n";
    } else {
      std::cout << "wrote " << path.string() << "\n";
    }
  }
  QWidget* window = nullptr;
  fs::path target;
};

class NoDialogs : public ui::DialogService {
 public:
  std::optional<QString> ChooseLotusFile(QWidget*) override { return std::nullopt; }
  std::optional<QString> ChooseFolder(QWidget*, const QString&) override { return std::nullopt; }
  bool OpenDocument(const fs::path&) override { return false; }
};

// A program folder of its own, so that the pictures start from the first-start settings.
fs::path PrepareProgramFolder(const fs::path& scratch) {
  fs::path built = ProgramFolder();
  fs::create_directories(scratch);
  for (const char* name :
       {"VantorSkin+icon_en.zip", "VantorSkin+icon_jp.zip", "VantorSkin+icon_cn.zip"}) {
    fs::copy_file(built / name, scratch / name, fs::copy_options::overwrite_existing);
  }
  fs::copy(built / "skin", scratch / "skin",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  windowkit::SetResourceFolder(scratch / "skin");
  return scratch;
}

void Press(ui::VantorKestWnd& window, const char* button) {
  if (auto* control = window.paintManager().Find<QAbstractButton>(button)) control->click();
}

void WaitUntilIdle(ui::VantorKestWnd& window) {
  while (window.Adding() || window.run().State() != RunState::kIdle) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  QCoreApplication::processEvents();
}

// With oneVanishes, the first listed file is deleted before the run, so that the picture shows a
// failed row among converted ones.
bool PictureMainWindow(UiLanguage language, const fs::path& examples, const fs::path& scratch,
                       const fs::path& target, PicturingMessages& messages, NoDialogs& dialogs,
                       bool oneVanishes = false) {
  fs::path programFolder = PrepareProgramFolder(scratch / "program");
  ui::SwitchUiLanguage(programFolder, language);
  ui::ProgramEnvironment environment{programFolder,         scratch / "start", scratch / "Desktop",
                                     scratch / "Documents", &dialogs,          nullptr};
  for (const fs::path& folder :
       {environment.startFolder, environment.desktop, environment.documents}) {
    fs::create_directories(folder);
  }
  ui::VantorKestWnd window(environment, language);
  QString error;
  if (!window.Build(&error)) {
    std::cerr << error.toStdString() << "\n";
    return false;
  }
  window.show();
  FolderScan(window.fileList(), ui::PathToQString(examples).toStdU16String(), nullptr,
             window.Owner());
  QCoreApplication::processEvents();
  if (oneVanishes && window.fileList().Count() > 0) {
    std::error_code ignored;
    fs::remove(fs::path(window.fileList().SourcePath(0)), ignored);
  }
  // Unicode, UTF-8, into Documents: what most users pick.
  if (auto* groups = window.paintManager().Find<QComboBox>("ComboUI2")) groups->setCurrentIndex(0);
  if (auto* codes = window.paintManager().Find<QComboBox>("ComboUI1")) codes->setCurrentIndex(2);
  if (auto* folder = window.paintManager().Find<QComboBox>("cmbFolderSet")) {
    folder->setCurrentIndex(2);
  }
  messages.window = &window;
  messages.target = target;
  Press(window, "btnExcute");
  WaitUntilIdle(window);
  messages.window = nullptr;

  if (language == UiLanguage::kEnglish) {
    Press(window, "BtnMore");
    QCoreApplication::processEvents();
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->objectName() == QLatin1String("ChatDialog") && top->isVisible()) {
        PicturingMessages::Save(top, target.parent_path() / "output-options-en.png");
        top->close();
      }
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (argc != 3) {
    std::cerr << "usage: sheetmill-screenshots EXAMPLES_FOLDER OUTPUT_FOLDER\n";
    return 2;
  }
  fs::path examples = fs::absolute(argv[1]);
  fs::path output = fs::absolute(argv[2]);
  fs::create_directories(output);
  fs::path scratch = fs::temp_directory_path() / "sheetmill-screenshots";
  fs::remove_all(scratch);
  // The pictures show the folder the files are in: a neutral one, not the checkout's.
  fs::create_directories(scratch / "examples");
  fs::copy(examples, scratch / "examples", fs::copy_options::recursive);
  examples = scratch / "examples";

  PicturingMessages messages;
  ScopedMessageService scope(messages);
  NoDialogs dialogs;
  bool ok = PictureMainWindow(UiLanguage::kEnglish, examples, scratch / "en",
                              output / "main-window-en.png", messages, dialogs) &&
            PictureMainWindow(UiLanguage::kJapanese, examples, scratch / "jp",
                              output / "main-window-jp.png", messages, dialogs) &&
            PictureMainWindow(UiLanguage::kSimplifiedChinese, examples, scratch / "cn",
                              output / "main-window-cn.png", messages, dialogs) &&
            // Last: it deletes one of the example copies.
            PictureMainWindow(UiLanguage::kJapanese, examples, scratch / "jp-failure",
                              output / "main-window-failure-jp.png", messages, dialogs, true);
  fs::remove_all(scratch);
  return ok ? 0 : 1;
}
