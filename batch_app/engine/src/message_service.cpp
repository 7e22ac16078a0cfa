/*
 * Shows a message by its id through the service set with SetMessageService, or on stderr when
 * there is none. ShowMessage loads the texts in the current language first, so a service receives
 * finished strings. The service is held by pointer and not owned: it must stay alive until
 * another, or null, is set.
 */
#include "sheetmill/engine/message_service.h"

#include <atomic>
#include <cstdio>

#include "sheetmill/engine/text.h"

namespace sheetmill {
namespace {

class ConsoleMessages final : public MessageService {
 public:
  MessageAnswer Show(const MessageRequest& request) override {
    std::string line = ToUtf8(request.caption) + ": " + ToUtf8(request.text) + "\n";
    std::fputs(line.c_str(), stderr);
    // Nobody can answer here, so a question counts as cancelled rather than agreed to.
    return request.style == MessageStyle::kOkCancel ? MessageAnswer::kCancel : MessageAnswer::kOk;
  }
};

ConsoleMessages& DefaultService() {
  static ConsoleMessages service;
  return service;
}

std::atomic<MessageService*> installed{nullptr};

}  // namespace

void SetMessageService(MessageService* service) {
  installed.store(service);
}

MessageAnswer ShowMessage(const void* owner, MessageId text, MessageId caption, MessageStyle style,
                          std::u16string_view detail) {
  MessageRequest request;
  request.owner = owner;
  request.textId = text;
  request.captionId = caption == MessageId::kNone ? MessageId::kCaptionWrong : caption;
  request.text = LoadMessage(text);
  if (!detail.empty()) request.text.append(u"\n").append(detail);
  request.caption = LoadMessage(request.captionId);
  request.style = style;
  MessageService* service = installed.load();
  return (service ? *service : DefaultService()).Show(request);
}

}  // namespace sheetmill
