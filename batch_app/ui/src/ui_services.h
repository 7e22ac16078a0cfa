// What the windows ask of the desktop goes through two services, so that tests can answer in
// place of a user: the message service of the engine (boxes) and the dialog service (files,
// folders, the opener).
#pragma once

#include <QString>
#include <QWidget>
#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>

#include "sheetmill/engine/message_service.h"

namespace sheetmill::ui {

class DialogService {
 public:
  virtual ~DialogService() = default;
  // The open-file dialog: one Lotus file; nullopt when cancelled.
  virtual std::optional<QString> ChooseLotusFile(QWidget* owner) = 0;
  // The folder browser (file-system folders only); nullopt when cancelled.
  virtual std::optional<QString> ChooseFolder(QWidget* owner, const QString& title) = 0;
  // Opens a document with the desktop's opener; false when it could not be started.
  virtual bool OpenDocument(const std::filesystem::path& path) = 0;
};

// The desktop's own dialogs and opener.
class SystemDialogService : public DialogService {
 public:
  std::optional<QString> ChooseLotusFile(QWidget* owner) override;
  std::optional<QString> ChooseFolder(QWidget* owner, const QString& title) override;
  bool OpenDocument(const std::filesystem::path& path) override;
};

// The engine's boxes shown as the kit's message boxes on the window thread. A box asked for on
// another thread (the run's overwrite question, an add thread's notice) is shown on the window
// thread while the asking thread waits for the answer.
class WindowMessageService : public MessageService {
 public:
  using Presenter = std::function<MessageAnswer(QWidget* owner, const MessageRequest& request)>;
  // The presenter shows the box; by default the kit's message box.
  explicit WindowMessageService(Presenter presenter = {});
  MessageAnswer Show(const MessageRequest& request) override;

  // While closing, boxes are answered Cancel at once: no window is left to own them.
  void SetClosing(bool closing) { closing_ = closing; }

 private:
  MessageAnswer ShowOnWindowThread(const MessageRequest& request);
  Presenter presenter_;
  std::atomic<bool> closing_{false};
};

}  // namespace sheetmill::ui
