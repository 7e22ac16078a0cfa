// The registry that maps the int handles the filters write to onto the caller's streams.
// Lookups share a lock; each stream has its own lock so that writes to one stream never
// interleave and writes to different streams never wait for each other.

#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <variant>

#include "sheetmill/hostlayer.h"

namespace {

struct CallbackSink {
  StreamSinkFn sink;
  void* context;
};

struct Stream {
  std::variant<FILE*, CallbackSink> target;
  std::mutex writing;

  int write(const void* bytes, uint32_t length) {
    std::lock_guard lock(writing);
    if (auto* file = std::get_if<FILE*>(&target)) {
      if (length == 0) return 0;
      return std::fwrite(bytes, 1, length, *file) == length ? static_cast<int>(length) : -1;
    }
    const auto& callback = std::get<CallbackSink>(target);
    int taken = callback.sink(callback.context, bytes, length);
    return taken == static_cast<int>(length) ? taken : -1;
  }
};

class Registry {
 public:
  int add(std::shared_ptr<Stream> stream) {
    std::unique_lock lock(guard_);
    int handle = nextHandle_++;
    if (handle <= 0) return -1;  // the handle space is used up
    streams_.emplace(handle, std::move(stream));
    return handle;
  }

  int remove(int handle) {
    std::unique_lock lock(guard_);
    return streams_.erase(handle) == 1 ? 0 : -1;
  }

  std::shared_ptr<Stream> find(int handle) const {
    std::shared_lock lock(guard_);
    auto found = streams_.find(handle);
    return found == streams_.end() ? nullptr : found->second;
  }

 private:
  mutable std::shared_mutex guard_;
  std::unordered_map<int, std::shared_ptr<Stream>> streams_;
  int nextHandle_ = 1;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

extern "C" {

int StreamRegisterFile(FILE* file) {
  if (!file) return -1;
  auto stream = std::make_shared<Stream>();
  stream->target = file;
  return registry().add(std::move(stream));
}

int StreamRegisterCallback(StreamSinkFn sink, void* context) {
  if (!sink) return -1;
  auto stream = std::make_shared<Stream>();
  stream->target = CallbackSink{sink, context};
  return registry().add(std::move(stream));
}

int StreamUnregister(int stream) {
  return registry().remove(stream);
}

int StreamWrite(int stream, uint32_t length, const void* bytes) {
  if (length > 0 && !bytes) return -1;
  if (length > static_cast<uint32_t>(INT32_MAX)) return -1;
  auto target = registry().find(stream);
  return target ? target->write(bytes, length) : -1;
}

}  // extern "C"
