#include "sheetmill/engine/conversion_run.h"

#include <chrono>
#include <memory>
#include <system_error>

#include "sheetmill/engine/extraction_routines.h"
#include "sheetmill/engine/failure_reasons.h"
#include "sheetmill/engine/file_conversion.h"
#include "sheetmill/engine/lotus_detection.h"
#include "sheetmill/engine/message_service.h"
#include "sheetmill/engine/output_choices.h"
#include "sheetmill/engine/startup.h"
#include "sheetmill/engine/text.h"
#include "sheetmill/status.h"

namespace sheetmill {
namespace {

namespace fs = std::filesystem;

class Clock final : public RunClock {
 public:
  std::tm LocalNow() override {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
  }
  double Seconds() override {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }
};

std::string WithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return fs::equivalent(a, b, error);
}

void LogElapsed(double seconds) {
  if (std::FILE* log = LogStream()) {
    std::fprintf(log, "Elapsed time = %.0f seconds\n", seconds);
    std::fflush(log);
  }
}

}  // namespace

MessageId CheckBeforeStart(std::u16string_view outputFolderText, const FileList& list) {
  if (outputFolderText.empty() ||
      EqualsIgnoringCase(outputFolderText, LoadMessage(MessageId::kSpecifiedFolder)) ||
      EqualsIgnoringCase(outputFolderText, u"Specified folder")) {
    return MessageId::kOutputPathEmpty;
  }
  size_t count = list.Count();
  if (count == 0) return MessageId::kNoFilesListed;
  for (size_t row = 0; row < count; ++row) {
    std::optional<FileEntry> entry = list.Entry(row);
    if (entry && entry->encryption == Encryption::kEncrypted) return MessageId::kUndecryptedInList;
  }
  return MessageId::kNone;
}

RunClock& SystemClock() {
  static Clock clock;
  return clock;
}

ConversionRun::ConversionRun(FileList& list, RunChoices& choices, RunObserver& observer,
                             ProgramSettings& settings, RunClock& clock)
    : list_(list), choices_(choices), observer_(observer), settings_(settings), clock_(clock) {}

ConversionRun::~ConversionRun() {
  Cancel();
  Wait();
}

bool ConversionRun::Start(const void* owner) {
  if (active_.exchange(true)) return false;
  if (worker_.joinable()) worker_.join();
  running_.store(true);
  worker_ = std::thread([this, owner] { Work(owner); });
  return true;
}

void ConversionRun::Cancel() {
  running_.store(false);
}

RunState ConversionRun::State() const {
  if (!active_.load()) return RunState::kIdle;
  return running_.load() ? RunState::kRunning : RunState::kCancelRequested;
}

void ConversionRun::Wait() {
  if (worker_.joinable()) worker_.join();
}

RunParameters ConversionRun::ReadOnceChoices(bool& timeSuffix) const {
  RunParameters parameters;
  timeSuffix = choices_.TimeSuffix();
  std::string encoding = ToUtf8(choices_.EncodingName());
  if (!encoding.empty()) parameters.encodingName = encoding;
  parameters.languageName = std::string(LanguageNameOfGroup(choices_.LanguageIndex()));
  parameters.byteOrder = choices_.LittleEndian() ? 0 : 1;
  parameters.flags = kFlagOutputForm1;
  parameters.operation = kRoutineText;
  return parameters;
}

void ConversionRun::Work(const void* owner) {
  ApplyUiLanguage(CurrentUiLanguage());
  size_t rows = list_.Count();
  sweptFolders_.clear();
  bool timeSuffix = false;
  RunParameters base = ReadOnceChoices(timeSuffix);
  for (size_t row = 0; row < rows && running_.load(); ++row) {
    bool converted = ConvertRow(row, base, timeSuffix, owner);
    list_.SetState(row, converted ? EntryState::kSuccess : EntryState::kFailed);
    observer_.RowChanged(row);
  }
  Finish(owner);
}

bool ConversionRun::MayReplace(const fs::path& target, const void* owner) {
  return ShowMessage(owner, MessageId::kOverwriteQuestion, MessageId::kCaptionNotice,
                     MessageStyle::kOkCancel, PathToUtf16(target)) == MessageAnswer::kOk;
}

bool ConversionRun::ConvertRow(size_t row, const RunParameters& base, bool timeSuffix,
                               const void* owner) {
  std::optional<FileEntry> entry = list_.Entry(row);
  if (!entry) return false;
  list_.SetState(row, EntryState::kConverting);
  observer_.RowChanged(row);

  fs::path source(list_.SourcePath(row));
  int folderChoice = choices_.FolderChoice();
  RunParameters parameters = base;
  parameters.outputFolder =
      WithSeparator(ToUtf8(folderChoice == 0 ? entry->folder : choices_.OutputFolder()));
  parameters.outputName = timeSuffix ? TimeSuffixedName(source, clock_.LocalNow()) : "";
  parameters.nameGiven = !parameters.outputName.empty();
  fs::path target = BuildOutputPath(parameters, source);

  if (SameFile(source, target)) {  // replacing the source would destroy what is converted
    ShowMessage(owner, MessageId::kTargetIsSource, MessageId::kCaptionWrong, MessageStyle::kOk,
                PathToUtf16(source));
    return false;
  }
  // A time-suffixed name is new unless two files meet in one second; the question is asked
  // then as well, so that nothing is replaced without consent.
  std::error_code error;
  bool exists = fs::exists(target, error);
  if (exists && !MayReplace(target, owner)) return false;
  if (!exists && !timeSuffix && folderChoice == 0) {
    ShowMessage(owner, MessageId::kSameFolderWarning, MessageId::kCaptionNotice, MessageStyle::kOk);
  }

  double started = clock_.Seconds();
  if (DetectFileFormat(source).status != kStatusOk) {
    ShowMessage(nullptr, MessageId::kNotConvertible, MessageId::kCaptionWrong, MessageStyle::kOk,
                PathToUtf16(source));
  }
  RemoveStaleTemporariesOnce(target);
  bool converted = ConvertInto(parameters, source, target, exists, owner);
  LogElapsed(clock_.Seconds() - started);
  return converted;
}

// The text takes the target's name only when it is whole; a target that appeared while the file
// converted is replaced only after the same question as one that was there before.
bool ConversionRun::ConvertInto(const RunParameters& parameters, const fs::path& source,
                                const fs::path& target, bool replace, const void* owner) {
  FileResult result = ConvertFile(parameters, source, target, PublishChoices{replace, false});
  if (result.outcome == FileOutcome::kTargetExists && MayReplace(target, owner)) {
    result = ConvertFile(parameters, source, target, PublishChoices{true, false});
  }
  switch (result.outcome) {
    case FileOutcome::kConverted:
    case FileOutcome::kEmpty:
      return true;
    case FileOutcome::kTargetExists:
    case FileOutcome::kCutAtBudget:
      return false;
    case FileOutcome::kFailed:
      break;
  }
  // A failure the routine reported was shown by it; one of the writing alone is shown here,
  // with what the user can do about it.
  if (result.routineStatus == kStatusOk) {
    FailureFacts facts{result.status, result.systemError, source, target};
    ShowMessage(nullptr, StatusMessage(result.status), MessageId::kCaptionWrong, MessageStyle::kOk,
                ToUtf16(FailureReason(facts)));
  }
  return false;
}

void ConversionRun::RemoveStaleTemporariesOnce(const fs::path& target) {
  fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  if (sweptFolders_.insert(folder.string()).second) RemoveStaleTemporaries(folder);
}

void ConversionRun::Finish(const void* owner) {
  ShowMessage(owner, MessageId::kSuccess, MessageId::kCaptionNotice, MessageStyle::kOk);
  running_.store(false);
  list_.ResetStates();
  settings_.SetLineStatus(false);
  observer_.RunFinished();
  active_.store(false);
}

}  // namespace sheetmill
