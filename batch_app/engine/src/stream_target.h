// The output stream the stream routines hand to the dispatcher: a file opened for reading and
// writing on the target, registered with Hostlayer for as long as the call runs. A target that
// stayed empty is deleted when the stream closes.
#pragma once

#include <cstdio>
#include <string>

namespace sheetmill {

class StreamTarget {
 public:
  StreamTarget() = default;
  ~StreamTarget();
  StreamTarget(const StreamTarget&) = delete;
  StreamTarget& operator=(const StreamTarget&) = delete;

  // 0, 23 when the target cannot be created, 3000 when the stream cannot be registered.
  int Open(const std::string& path);
  int handle() const { return handle_; }
  // Ends the stream: 0, 24 when the buffered text cannot be written, 3000 when the position
  // cannot be read.
  int Close();
  // Removes the target file.
  void Delete();

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  int handle_ = -1;
};

}  // namespace sheetmill
