/*
 * Keeps the target file and its Hostlayer handle together: Open creates both, and Close gives the
 * handle back before the file it stands for goes away.
 */
#include "stream_target.h"

#include <filesystem>
#include <system_error>

#include "sheetmill/hostlayer.h"
#include "sheetmill/status.h"

namespace sheetmill {

StreamTarget::~StreamTarget() {
  Close();
}

int StreamTarget::Open(const std::string& path) {
  path_ = path;
  file_ = std::fopen(path.c_str(), "w+b");
  if (!file_) return kStatusTargetCantCreate;
  handle_ = StreamRegisterFile(file_);
  if (handle_ > 0) return kStatusOk;
  Close();
  Delete();
  return kStatusOtherError;
}

int StreamTarget::Close() {
  if (!file_) return kStatusOk;
  if (handle_ > 0) StreamUnregister(handle_);
  handle_ = -1;
  // Read before fclose ends the stream; text still in the buffer counts towards it.
  long position = std::ftell(file_);
  bool flushed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (position == 0) Delete();
  if (!flushed) return kStatusCantWrite;
  return position < 0 ? kStatusOtherError : kStatusOk;
}

void StreamTarget::Delete() {
  // Open may call Delete after Close has already removed the file, so a missing file is no error.
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

}  // namespace sheetmill
