/*
 * Turns the facts of a failed conversion into a reason the user can act on. FailureReasonText
 * picks the source of the reason: the system error of a write, a fresh attempt to open the source
 * file, or the status alone. The other public functions format that same result as UTF-8 text, so
 * the wording stays the same wherever it is shown.
 */
#include "sheetmill/engine/failure_reasons.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sheetmill/engine/text.h"
#include "sheetmill/status.h"

namespace sheetmill {
namespace {

namespace fs = std::filesystem;

// A bare name such as "out.txt" has an empty parent path and gives ".", so the message still names
// a folder.
std::string FolderName(const fs::path& target) {
  fs::path folder = target.parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

std::string SystemText(int error) {
  return std::strerror(error);
}

// A failure to write: what the system said, named by the folder the user can do something about.
CatalogueText WriteReason(int status, int error, const fs::path& target) {
  std::string folder = FolderName(target);
  // The system error decides first; the status matters only for errors without a case here.
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return {MessageId::kReasonDiskFull, {folder}};
    case EROFS:
      return {MessageId::kReasonReadOnlyDisk, {folder}};
    case EACCES:
    case EPERM:
      return {MessageId::kReasonNoWritePermission, {folder}};
    case ENOENT:
    case ENOTDIR:
      return {MessageId::kReasonFolderMissing, {folder}};
    default:
      break;
  }
  // For /out/a.txt, a target that can't be created names /out, while another write failure names
  // the file itself.
  MessageId id = status == kStatusTargetCantCreate ? MessageId::kReasonCantCreateIn
                                                   : MessageId::kReasonWriteFailed;
  std::string where = status == kStatusTargetCantCreate ? folder : target.string();
  // With no system error recorded, EIO supplies the text, since the text for 0 would describe a
  // success.
  return {id, {where, SystemText(error ? error : EIO)}};
}

// The filter could not open the source: the system is asked again, to say why.
CatalogueText OpenReason(const fs::path& source) {
  // O_NONBLOCK keeps the open from waiting on a named pipe that has no writer.
  int descriptor = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  int error = descriptor < 0 ? errno : 0;
  if (descriptor >= 0) ::close(descriptor);
  if (error == EACCES || error == EPERM) return {MessageId::kReasonNoReadPermission};
  if (error == ENOENT) return {MessageId::kCliNoSuchPath};
  // Also the answer when the file opens this time, leaving error at 0.
  return {MessageId::kReasonUnreadable};
}

CatalogueText StatusReason(int status) {
  switch (status) {
    case kStatusInvalidLotusFile:
    case kStatusMaxLoopCount:
    case kStatusCompressDate:
      return {MessageId::kReasonDamaged};
    case kStatusEncrypted:
    case kStatusEncryptedOwner:
    case kStatusWrongPassword:
    case kStatusPasswordFileNotSupported:
      return {MessageId::kReasonProtected};
    case kStatusCantRead:
      return {MessageId::kReasonUnreadable};
    case kStatusNoMemory:
      return {MessageId::kReasonNotEnoughMemory};
    default:
      break;
  }
  // A status without a message, or with an empty one, falls through to the unexpected reason,
  // which carries its number.
  if (HasStatusMessage(status) && !LoadMessage(StatusMessage(status)).empty()) {
    return {StatusMessage(status)};
  }
  return {MessageId::kReasonUnexpected, {std::to_string(status)}};
}

}  // namespace

CatalogueText FailureReasonText(const FailureFacts& facts) {
  // A nonzero systemError is treated as a write failure whatever the status, so callers must leave
  // it 0 when reading the source failed.
  if (facts.systemError != 0 ||
      (facts.status == kStatusCantWrite || facts.status == kStatusTargetCantCreate)) {
    return WriteReason(facts.status, facts.systemError, facts.target);
  }
  if (facts.status == kStatusSourceCantOpen || facts.status == kStatusFileNotFound) {
    return OpenReason(facts.source);
  }
  return StatusReason(facts.status);
}

std::string FailureReason(const FailureFacts& facts) {
  return ToUtf8(TextOf(FailureReasonText(facts)));
}

std::string FailureReasonWithStatus(const FailureFacts& facts) {
  std::string_view name = StatusText(facts.status);
  // The arguments are passed in the order reason, number, name; a status without a name shows "-".
  return FormatMessageUtf8(MessageId::kCliStatusName,
                           {FailureReason(facts), std::to_string(facts.status),
                            name.empty() ? std::string_view("-") : name});
}

}  // namespace sheetmill
