// A notification sink that keeps what it got, and can act while it gets it.
#pragma once

#include <functional>
#include <vector>

#include "windowkit/notification.h"

namespace windowkit::testing {

struct RecordingSink : NotifySink {
  void Notify(const Notification& notification) override {
    got.push_back(notification);
    if (onNotify) onNotify(notification);
  }
  std::vector<Notification> OfType(const char* type) const {
    std::vector<Notification> found;
    for (const Notification& n : got) {
      if (n.type == QLatin1String(type)) found.push_back(n);
    }
    return found;
  }

  std::vector<Notification> got;
  std::function<void(const Notification&)> onNotify;
};

}  // namespace windowkit::testing
