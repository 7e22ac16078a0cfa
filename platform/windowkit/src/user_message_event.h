// The queued form of a window's user message.
#pragma once

#include <QEvent>
#include <QVariant>

#include "windowkit/window.h"

namespace windowkit::detail {

class UserMessageEvent : public QEvent {
 public:
  UserMessageEvent(int message, QVariant payload)
      : QEvent(UserMessageEventType()), message_(message), payload_(std::move(payload)) {}

  int message() const { return message_; }
  const QVariant& payload() const { return payload_; }

 private:
  int message_;
  QVariant payload_;
};

}  // namespace windowkit::detail
