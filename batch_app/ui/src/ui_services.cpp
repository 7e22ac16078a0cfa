#include "ui_services.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include "qt_text.h"
#include "sheetmill/engine/desktop.h"
#include "windowkit/system_dialogs.h"

namespace sheetmill::ui {

std::optional<QString> SystemDialogService::ChooseLotusFile(QWidget* owner) {
  // Lotus first, so that the list shows spreadsheets; "All" because the content decides.
  QString filter = QStringLiteral(
      "Lotus (*.123 *.wk4 *.WK4 *.wk3 *.WK3 *.wk1 *.WK1 *.wks *.WKS *.wr1 *.WR1 *.wrk *.WRK);;"
      "All (*)");
  QStringList chosen = windowkit::ChooseFilesToOpen(owner, QString(), filter, false);
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.front();
}

std::optional<QString> SystemDialogService::ChooseFolder(QWidget* owner, const QString& title) {
  return windowkit::ChooseFolder(owner, title);
}

bool SystemDialogService::OpenDocument(const std::filesystem::path& path) {
  return OpenWithDesktop(path);
}

namespace {

QMessageBox::Icon IconOf(const MessageRequest& request) {
  if (request.style == MessageStyle::kInformation) return QMessageBox::Information;
  if (request.captionId == MessageId::kCaptionNotice) return QMessageBox::Information;
  return QMessageBox::Warning;
}

// The kit's box, with its buttons named from the catalogue: Qt's own words for them depend on
// which of its translations are installed, and a Japanese or Chinese window must never answer
// with an English button.
MessageAnswer ShowKitBox(QWidget* owner, const MessageRequest& request) {
  bool question = request.style == MessageStyle::kOkCancel;
  QMessageBox box(IconOf(request), ToQString(request.caption), ToQString(request.text),
                  question ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, owner);
  box.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
  box.setEscapeButton(question ? QMessageBox::Cancel : QMessageBox::Ok);
  box.button(QMessageBox::Ok)->setText(Message(MessageId::kButtonOk));
  if (question) box.button(QMessageBox::Cancel)->setText(Message(MessageId::kButtonCancel));
  return box.exec() == QMessageBox::Ok ? MessageAnswer::kOk : MessageAnswer::kCancel;
}

}  // namespace

WindowMessageService::WindowMessageService(Presenter presenter)
    : presenter_(presenter ? std::move(presenter) : Presenter(ShowKitBox)) {}

MessageAnswer WindowMessageService::Show(const MessageRequest& request) {
  if (closing_) return MessageAnswer::kCancel;
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr || QThread::currentThread() == application->thread()) {
    return ShowOnWindowThread(request);
  }
  MessageAnswer answer = MessageAnswer::kCancel;
  QMetaObject::invokeMethod(
      application, [&] { answer = ShowOnWindowThread(request); }, Qt::BlockingQueuedConnection);
  return answer;
}

MessageAnswer WindowMessageService::ShowOnWindowThread(const MessageRequest& request) {
  if (closing_) return MessageAnswer::kCancel;
  // The owner is one of the program's windows; a box without one is centred on the screen.
  auto* owner = static_cast<QWidget*>(const_cast<void*>(request.owner));
  return presenter_(owner, request);
}

}  // namespace sheetmill::ui
