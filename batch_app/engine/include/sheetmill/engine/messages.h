// The message catalogue: every text the program shows, in English, Japanese and Simplified
// Chinese, looked up by number in the current user-interface language.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sheetmill {

// Language identifiers of the catalogue's three languages.
inline constexpr int kLanguageEnglish = 1033;
inline constexpr int kLanguageJapanese = 1041;
inline constexpr int kLanguageSimplifiedChinese = 2052;

enum class MessageId : int {
  kNone = 0,  // as a caption: "Wrong"
  // Captions and buttons.
  kCaptionWrong = 100,
  kCaptionNotice,
  kButtonStart,
  kButtonCancel,
  kButtonOk,
  kButtonSave,
  // Adding files.
  kInvalidFile = 200,
  kFolderMatchesNothing,
  kHeapAllocationError,
  kAddFolderTitle,
  kFilesRefused,  // detail: one "path: reason" line per refused file
  // Entry texts of the list.
  kUnencrypted = 300,
  kDecrypted,
  kEncrypted,
  kWaitingConversion,
  kConverting,
  kSuccess,
  kFailed,
  kEmptyState,    // converted, but the document holds no text: nothing written
  kSkippedState,  // the user kept the existing target
  // The conversion run.
  kOverwriteQuestion = 400,
  kSameFolderWarning,
  kNotConvertible,
  kTargetIsSource,
  kSourceGone,              // detail: the path
  kOutputFolderCantCreate,  // detail: the folder and the system's reason
  kRunHadFailures,          // detail: the counts
  kRunCounts,               // %1 converted, %2 empty, %3 failed, %4 skipped
  kRunProgress,             // %1 of %2: %3 (the file being converted)
  // Start-up.
  kMutexFailed = 500,
  kAlreadyRunning,
  kSystemError,
  kSkinMissing,
  // The main window.
  kOutputPathEmpty = 600,
  kNoFilesListed,
  kUndecryptedInList,
  kTheSameFolder,
  kSpecifiedFolder,
  // Output options.
  kOpenPasswordEmpty = 700,
  kOpenPasswordsDiffer,
  kPermissionPasswordEmpty,
  kPermissionPasswordsDiffer,
  kPasswordsTheSame,
  kSaveSuccessful,
  // Dialogs.
  kMustDecryptFirst = 800,
  kNoNeedToDecrypt,
  kPleaseDecrypt,
  kFileCantBeOpened,
  kInputPassword,
  kDecryptionSuccessful,
  kInvalidPermissionPassword,
  kPasswordNotCorrect,
  kIllegalOwnerPassword,
  kIllegalAttachmentPassword,
  kIllegalOpenPassword,
  kPasswordInvalid,
  kPasswordEmpty,
  kHelpDocument,
  kOtherError,
  kHelpMissing,
  kAbout1 = 900,  // the about text, seven paragraphs in order
  kAbout2,
  kAbout3,
  kAbout4,
  kAbout5,
  kAbout6,
  kAbout7,
  // The command line.
  kCliConverted = 1000,
  kCliFailed,
  kCliSkippedExisting,
  kCliRefusedExisting,
  kCliNotLotus,
  kCliUnreadableLotus,
  kCliOverwritePrompt,
  kCliSameTarget,
  kCliNoSuchPath,
  kCliCantCreateFolder,
  kCliNoLotusInFolder,
  kCliPartialBudget,
  kCliNoText,
  kCliEmpty,
  kCliOlderKept,
  kCliStatusName,
  // Why a file failed, in words a user can act on.
  kReasonDamaged = 1100,
  kReasonProtected,
  kReasonNoReadPermission,
  kReasonUnreadable,
  kReasonDiskFull,
  kReasonReadOnlyDisk,
  kReasonNoWritePermission,
  kReasonFolderMissing,
  kReasonCantCreateIn,
  kReasonWriteFailed,
  kReasonNotEnoughMemory,
  kReasonUnexpected,
  // Status texts: kStatusBase + the status code.
  kStatusBase = 100000,
};

inline constexpr size_t kMessageMax = 260;
inline constexpr size_t kAboutTextMax = 1600;

constexpr MessageId StatusMessage(int status) {
  return MessageId(int(MessageId::kStatusBase) + status);
}

// The text with that number in the current language, cut to max UTF-16 units; empty when the
// catalogue has no such text.
std::u16string LoadMessage(MessageId id, size_t max = kMessageMax);
std::string LoadMessageUtf8(MessageId id, size_t max = kMessageMax);
// The text in UTF-8 with %1, %2, ... replaced by the arguments in order.
std::string FormatMessageUtf8(MessageId id, std::initializer_list<std::string_view> arguments);
// True when the catalogue holds a text for the status (0 and unknown codes have none).
bool HasStatusMessage(int status);

// A catalogue text kept as its number and the words put into it rather than as finished words,
// so that it reads in the language that is current when it is shown.
struct CatalogueText {
  CatalogueText() = default;
  CatalogueText(MessageId text, std::vector<std::string> words = {})
      : id(text), arguments(std::move(words)) {}

  MessageId id = MessageId::kNone;  // kNone: no text
  std::vector<std::string> arguments;
  bool empty() const { return id == MessageId::kNone; }
  bool operator==(const CatalogueText&) const = default;
};
// The text in the current language, its arguments put in; empty for an empty one.
std::u16string TextOf(const CatalogueText& text);

// The language the texts are looked up in: one of the three identifiers above; any other value
// reads English. It starts as the system's language.
int MessageLanguage();
void SetMessageLanguage(int languageId);

}  // namespace sheetmill
