// Why a file failed, in words a user can act on: damaged, protected, unreadable, no permission,
// disk full, a folder that is missing or cannot take the file. The status's own name stays
// available for those who ask for it.
#pragma once

#include <filesystem>
#include <string>

#include "sheetmill/engine/messages.h"

namespace sheetmill {

struct FailureFacts {
  int status = 0;                // the filter's or the write's status
  int systemError = 0;           // the errno of a failed create, write or publication; 0: none
  std::filesystem::path source;  // probed once more when it could not be opened
  std::filesystem::path target;  // its folder is named for a failure to write there
};

// The reason in the current message language.
std::string FailureReason(const FailureFacts& facts);
// The reason kept to be shown later, in whatever language is current then.
CatalogueText FailureReasonText(const FailureFacts& facts);
// The reason followed by the status code and its name.
std::string FailureReasonWithStatus(const FailureFacts& facts);

}  // namespace sheetmill
