// Message boxes through a small replaceable service: the windows show real boxes, the command
// line prints, tests answer. Whoever installs a service keeps it alive while it is installed.
#pragma once

#include <string>

#include "sheetmill/engine/messages.h"

namespace sheetmill {

enum class MessageStyle {
  kOk,           // a notice: the only answer is OK
  kOkCancel,     // a question: OK goes on, Cancel declines
  kInformation,  // a notice with the information icon
};

enum class MessageAnswer { kOk = 1, kCancel = 2 };

struct MessageRequest {
  const void* owner = nullptr;  // the window the box belongs to; null: none
  MessageId textId = MessageId::kNone;
  MessageId captionId = MessageId::kNone;
  std::u16string text;     // the catalogue's text, plus the detail when one was given
  std::u16string caption;  // "Wrong" when no caption was named
  MessageStyle style = MessageStyle::kOk;
};

class MessageService {
 public:
  virtual ~MessageService() = default;
  virtual MessageAnswer Show(const MessageRequest& request) = 0;
};

// Installs a service; null puts back the default, which writes "caption: text" to standard
// error and declines every question (nothing is replaced without someone's consent).
void SetMessageService(MessageService* service);

// A box with the catalogue's texts in the current language; a caption of kNone reads "Wrong".
// The detail (a file name, say) goes on a line of its own after the text.
MessageAnswer ShowMessage(const void* owner, MessageId text, MessageId caption, MessageStyle style,
                          std::u16string_view detail = {});

// Installs a service for the life of a scope (tests, a run of the command line).
class ScopedMessageService {
 public:
  explicit ScopedMessageService(MessageService& service) { SetMessageService(&service); }
  ~ScopedMessageService() { SetMessageService(nullptr); }
  ScopedMessageService(const ScopedMessageService&) = delete;
  ScopedMessageService& operator=(const ScopedMessageService&) = delete;
};

}  // namespace sheetmill
