#include "sheetmill/engine/conversion_run.h"

#include <algorithm>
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
  madeFolders_.clear();
  shownWriteFailures_.clear();
  list_.ResetStates();  // what the last run left in the rows belongs to that run
  {
    std::lock_guard lock(countsMutex_);
    counts_ = RunCounts{rows};
    reasons_.clear();
  }
  bool timeSuffix = false;
  RunParameters base = ReadOnceChoices(timeSuffix);
  for (size_t row = 0; row < rows && running_.load(); ++row) {
    RowOutcome outcome = ConvertRow(row, base, timeSuffix, owner);
    Count(outcome.state, TextOf(outcome.reason));
    list_.SetState(row, outcome.state, std::move(outcome.reason));
    observer_.RowChanged(row);
  }
  Finish(owner);
}

void ConversionRun::Count(EntryState state, const std::u16string& reason) {
  std::lock_guard lock(countsMutex_);
  ++counts_.done;
  bool known = std::find(reasons_.begin(), reasons_.end(), reason) != reasons_.end();
  if (!reason.empty() && !known) reasons_.push_back(reason);
  switch (state) {
    case EntryState::kSuccess:
      ++counts_.converted;
      break;
    case EntryState::kEmpty:
      ++counts_.empty;
      break;
    case EntryState::kSkipped:
      ++counts_.skipped;
      break;
    default:
      ++counts_.failed;
      break;
  }
}

RunCounts ConversionRun::Counts() const {
  std::lock_guard lock(countsMutex_);
  return counts_;
}

bool ConversionRun::MayReplace(const fs::path& target, const void* owner) {
  return ShowMessage(owner, MessageId::kOverwriteQuestion, MessageId::kCaptionNotice,
                     MessageStyle::kOkCancel, PathToUtf16(target)) == MessageAnswer::kOk;
}

ConversionRun::RowOutcome ConversionRun::ConvertRow(size_t row, const RunParameters& base,
                                                    bool timeSuffix, const void* owner) {
  std::optional<FileEntry> entry = list_.Entry(row);
  if (!entry) return {};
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

  RowOutcome checked = CheckSource(source);
  if (checked.state == EntryState::kFailed) return checked;
  if (SameFile(source, target)) {  // replacing the source would destroy what is converted
    ShowMessage(owner, MessageId::kTargetIsSource, MessageId::kCaptionWrong, MessageStyle::kOk,
                PathToUtf16(source));
    return {EntryState::kFailed, {MessageId::kTargetIsSource}};
  }
  CatalogueText folderProblem = MakeOutputFolderOnce(target.parent_path(), owner);
  if (!folderProblem.empty()) return {EntryState::kFailed, folderProblem};
  // A time-suffixed name is new unless two files meet in one second; the question is asked
  // then as well, so that nothing is replaced without consent.
  std::error_code error;
  bool exists = fs::exists(target, error);
  if (exists && !MayReplace(target, owner)) return {EntryState::kSkipped, {}};
  if (!exists && !timeSuffix && folderChoice == 0) {
    ShowMessage(owner, MessageId::kSameFolderWarning, MessageId::kCaptionNotice, MessageStyle::kOk);
  }

  double started = clock_.Seconds();
  RemoveStaleTemporariesOnce(target);
  RowOutcome outcome = ConvertInto(parameters, source, target, exists, owner);
  LogElapsed(clock_.Seconds() - started);
  return outcome;
}

// A file that went away after it was listed is named as gone; one that is there but no Lotus
// file the filters read is refused before anything is written.
ConversionRun::RowOutcome ConversionRun::CheckSource(const fs::path& source) {
  std::error_code error;
  if (!fs::exists(source, error) && !error) {
    ShowMessage(nullptr, MessageId::kSourceGone, MessageId::kCaptionWrong, MessageStyle::kOk,
                PathToUtf16(source));
    return {EntryState::kFailed, {MessageId::kSourceGone}};
  }
  int status = DetectFileFormat(source).status;
  if (status == kStatusOk) return {EntryState::kConverting, {}};
  FailureFacts facts{status, 0, source, {}};
  bool unopened = status == kStatusSourceCantOpen || status == kStatusFileNotFound;
  MessageId text = unopened ? StatusMessage(status) : MessageId::kNotConvertible;
  CatalogueText reason = unopened ? FailureReasonText(facts) : CatalogueText{text};
  ShowMessage(nullptr, text, MessageId::kCaptionWrong, MessageStyle::kOk,
              PathToUtf16(source) + (unopened ? u"\n" + TextOf(reason) : u""));
  return {EntryState::kFailed, reason};
}

// A chosen output folder that is not there yet is made, as the command line makes its -o
// folder; one that cannot be made is named once per run and fails every file meant for it.
CatalogueText ConversionRun::MakeOutputFolderOnce(const fs::path& folder, const void* owner) {
  if (folder.empty()) return {};
  auto known = madeFolders_.find(folder.string());
  if (known != madeFolders_.end()) return known->second;
  std::error_code error;
  bool there = fs::is_directory(folder, error);
  if (!there) fs::create_directories(folder, error);
  CatalogueText reason;
  if (!there && (error || !fs::is_directory(folder, error))) {
    std::string why = error ? error.message() : std::string("not a folder");
    reason = {MessageId::kCliCantCreateFolder, {folder.string(), why}};
    ShowMessage(owner, MessageId::kOutputFolderCantCreate, MessageId::kCaptionWrong,
                MessageStyle::kOk, TextOf(reason));
  }
  madeFolders_.emplace(folder.string(), reason);
  return reason;
}

// The text takes the target's name only when it is whole; a target that appeared while the file
// converted is replaced only after the same question as one that was there before.
ConversionRun::RowOutcome ConversionRun::ConvertInto(const RunParameters& parameters,
                                                     const fs::path& source, const fs::path& target,
                                                     bool replace, const void* owner) {
  FileResult result = ConvertFile(parameters, source, target, PublishChoices{replace, false});
  if (result.outcome == FileOutcome::kTargetExists && MayReplace(target, owner)) {
    result = ConvertFile(parameters, source, target, PublishChoices{true, false});
  }
  switch (result.outcome) {
    case FileOutcome::kConverted:
      return {EntryState::kSuccess, {}};
    case FileOutcome::kEmpty:
      return {EntryState::kEmpty, {}};
    case FileOutcome::kTargetExists:
      return {EntryState::kSkipped, {}};
    case FileOutcome::kCutAtBudget:
      return {EntryState::kFailed, {StatusMessage(kStatusOutputBudgetReached)}};
    case FileOutcome::kFailed:
      break;
  }
  FailureFacts facts{result.status, result.systemError, source, target};
  CatalogueText reason = FailureReasonText(facts);
  // A failure the routine reported was shown by it; one of the writing alone is shown here,
  // with the path and what the user can do about it.
  if (result.routineStatus == kStatusOk && IsNewWriteFailure(facts)) {
    ShowMessage(nullptr, StatusMessage(result.status), MessageId::kCaptionWrong, MessageStyle::kOk,
                PathToUtf16(target) + u"\n" + TextOf(reason));
  }
  return {EntryState::kFailed, reason};
}

// A folder that refuses one file refuses the next for the same reason: it is shown for the
// first only, so that a run of hundreds of files into a read-only folder asks for one answer
// and not hundreds. The rows and the closing notice still carry every file's failure.
bool ConversionRun::IsNewWriteFailure(const FailureFacts& facts) {
  std::string key = facts.target.parent_path().string() + '\n' + std::to_string(facts.status) +
                    '\n' + std::to_string(facts.systemError);
  return shownWriteFailures_.insert(std::move(key)).second;
}

void ConversionRun::RemoveStaleTemporariesOnce(const fs::path& target) {
  fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  if (sweptFolders_.insert(folder.string()).second) RemoveStaleTemporaries(folder);
}

// The closing notice counts what happened; the rows keep their states and reasons until the
// next run or until they are removed.
void ConversionRun::Finish(const void* owner) {
  RunCounts counts = Counts();
  MessageId text = counts.failed > 0 ? MessageId::kRunHadFailures : MessageId::kSuccess;
  ShowMessage(owner, text, counts.failed > 0 ? MessageId::kCaptionWrong : MessageId::kCaptionNotice,
              MessageStyle::kOk, ClosingDetail());
  running_.store(false);
  settings_.SetLineStatus(false);
  observer_.RunFinished();
  active_.store(false);
}

// The counts, then why files failed: each different reason once, so that a folder that could
// not be written is named in the notice however many files it failed. A long list is cut.
std::u16string ConversionRun::ClosingDetail() const {
  constexpr size_t kReasonsShown = 5;
  std::lock_guard lock(countsMutex_);
  std::u16string detail = CountsText(counts_);
  for (size_t i = 0; i < reasons_.size() && i < kReasonsShown; ++i)
    detail += u"\n" + reasons_[i];
  if (reasons_.size() > kReasonsShown) detail += u"\n\u2026";
  return detail;
}

std::u16string CountsText(const RunCounts& counts) {
  return ToUtf16(FormatMessageUtf8(
      MessageId::kRunCounts, {std::to_string(counts.converted), std::to_string(counts.empty),
                              std::to_string(counts.failed), std::to_string(counts.skipped)}));
}

}  // namespace sheetmill
