// window_bench: does the main window stay responsive while a folder of thousands of Lotus files
// is added, and does the list scroll smoothly once they are listed? A timer that should tick
// every 5 ms measures how long the event loop was kept from it (the longest stall) while the
// folder scan runs; then the list is paged through from top to bottom, each page drawn.
//
//   window_bench [FILES] [LOTUS_FILE]     (defaults: 10000 copies of an example file)
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <vector>

#include "sheetmill/engine/message_service.h"
#include "ui_services.h"
#include "vantor_kest_wnd.h"
#include "windowkit/list_view.h"
#include "windowkit/resources.h"

namespace fs = std::filesystem;
using namespace sheetmill;

namespace {

class QuietMessages : public MessageService {
 public:
  MessageAnswer Show(const MessageRequest&) override { return MessageAnswer::kOk; }
};

class ChosenFolder : public ui::DialogService {
 public:
  explicit ChosenFolder(QString folder) : folder_(std::move(folder)) {}
  std::optional<QString> ChooseLotusFile(QWidget*) override { return std::nullopt; }
  std::optional<QString> ChooseFolder(QWidget*, const QString&) override { return folder_; }
  bool OpenDocument(const fs::path&) override { return false; }

 private:
  QString folder_;
};

// Hard links where the file system has them: ten thousand copies in a blink.
void FillFolder(const fs::path& folder, const fs::path& lotusFile, int count) {
  fs::create_directories(folder);
  for (int i = 0; i < count; ++i) {
    fs::path copy = folder / ("sheet" + std::to_string(i) + ".wk4");
    std::error_code error;
    fs::create_hard_link(lotusFile, copy, error);
    if (error) fs::copy_file(lotusFile, copy, fs::copy_options::overwrite_existing);
  }
}

// The gaps between the ticks of a 5 ms timer: what the user would feel as stalls.
class StallMeter {
 public:
  StallMeter() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { gaps_.push_back(clock_.restart()); });
    clock_.start();
    timer_.start();
  }
  qint64 Longest() const {
    return gaps_.empty() ? 0 : *std::max_element(gaps_.begin(), gaps_.end());
  }
  qint64 Percentile(double p) const {
    if (gaps_.empty()) return 0;
    std::vector<qint64> sorted = gaps_;
    std::sort(sorted.begin(), sorted.end());
    return sorted[size_t(p * double(sorted.size() - 1))];
  }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  std::vector<qint64> gaps_;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  int count = argc > 1 ? std::atoi(argv[1]) : 10000;
  fs::path lotusFile = argc > 2 ? fs::path(argv[2]) : fs::path(SHEETMILL_EXAMPLE_FILE);
  fs::path scratch = fs::temp_directory_path() / "sheetmill-window-bench";
  fs::remove_all(scratch);
  FillFolder(scratch / "sheets", lotusFile, count);
  for (const char* folder : {"program", "start", "Desktop", "Documents"}) {
    fs::create_directories(scratch / folder);
  }

  windowkit::SetResourceFolder(fs::path(SHEETMILL_SKIN_DIR));
  QuietMessages messages;
  ScopedMessageService scope(messages);
  ChosenFolder dialogs(QString::fromStdString((scratch / "sheets").string()));
  ui::ProgramEnvironment environment{scratch / "program",   scratch / "start", scratch / "Desktop",
                                     scratch / "Documents", &dialogs,          nullptr};
  ui::VantorKestWnd window(environment, UiLanguage::kEnglish);
  if (!window.Build()) return 1;
  window.show();
  QCoreApplication::processEvents();

  QElapsedTimer adding;
  {
    StallMeter meter;
    adding.start();
    window.paintManager().Find<QAbstractButton>("btnAddFolder")->click();
    while (window.Adding())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::processEvents();
    std::cout << "add folder: " << window.RowCount() << " rows in " << adding.elapsed()
              << " ms; event loop stalls: longest " << meter.Longest() << " ms, 99th percentile "
              << meter.Percentile(0.99) << " ms\n";
  }

  auto* list = window.paintManager().Find<windowkit::ListView>("filelist");
  QScrollBar* bar = list->verticalScrollBar();
  QElapsedTimer scrolling;
  scrolling.start();
  qint64 slowestPage = 0;
  int pages = 0;
  for (int value = 0; value <= bar->maximum(); value += bar->pageStep(), ++pages) {
    QElapsedTimer page;
    page.start();
    bar->setValue(value);
    list->viewport()->repaint();
    slowestPage = std::max(slowestPage, page.elapsed());
  }
  std::cout << "scroll: " << pages << " pages in " << scrolling.elapsed() << " ms; slowest page "
            << slowestPage << " ms\n";
  window.close();
  fs::remove_all(scratch);
  return 0;
}
