#include "convert_command.h"

#include <atomic>
#include <memory>
#include <set>
#include <system_error>
#include <thread>

#include "conversion_plan.h"
#include "sheetmill/engine/extraction_routines.h"
#include "sheetmill/engine/failure_reasons.h"
#include "sheetmill/engine/file_conversion.h"
#include "sheetmill/engine/messages.h"
#include "sheetmill/engine/target_file.h"
#include "sheetmill/engine/text.h"
#include "sheetmill/status.h"

namespace sheetmill::cli {
namespace {

RunParameters BaseParameters(const ConvertSettings& settings) {
  RunParameters parameters;
  parameters.encodingName = settings.encoding;
  parameters.languageName = settings.language;
  parameters.byteOrder = settings.byteOrder == "little" ? 0 : 1;
  parameters.flags = kFlagOutputForm1;
  if (settings.noHeadings) parameters.flags |= kFlagNoHeadings;
  if (settings.compact) parameters.flags |= kFlagCompactRows;
  if (settings.unquoted) parameters.flags |= kFlagUnquoted;
  if (settings.budget) {
    parameters.flags |= kFlagOutputBudget;
    parameters.outputBudget = *settings.budget;
  }
  if (!settings.separator.empty()) {
    parameters.flags |= kFlagCustomSeparator;
    parameters.separator = uint16_t(ToUtf16(settings.separator).at(0));
  }
  parameters.operation = settings.page > 0 ? kRoutinePageText : kRoutineText;
  parameters.pages = settings.page;
  return parameters;
}

struct Counts {
  std::atomic<size_t> converted{0};
  std::atomic<size_t> empty{0};
  std::atomic<size_t> failed{0};
  std::atomic<size_t> skipped{0};
  std::atomic<size_t> done{0};
};

class Converter {
 public:
  Converter(const ConvertSettings& settings, const RunParameters& base, Console& console,
            const std::vector<PlannedFile>& files)
      : settings_(settings), base_(base), console_(console), files_(files) {}

  void Run(int jobs) {
    std::vector<std::thread> workers;
    for (int i = 1; i < jobs; ++i)
      workers.emplace_back([this] { Work(); });
    Work();
    for (auto& worker : workers)
      worker.join();
    console_.EndProgress();
  }

  Counts counts;

 private:
  void Work() {
    for (size_t i = next_++; i < files_.size(); i = next_++) {
      ConvertOne(files_[i]);
      console_.Progress(++counts.done, files_.size(), Shown(files_[i].source.filename()));
    }
  }

  void ConvertOne(const PlannedFile& file) {
    RunParameters parameters = base_;
    parameters.outputFolder = OutputFolderOf(settings_, file.source).string();
    parameters.outputName = file.outputName;
    parameters.nameGiven = !file.outputName.empty();
    PublishChoices choices{file.replace, settings_.fsync};
    Finish(file, ConvertFile(parameters, file.source, file.target, choices));
  }

  void Finish(const PlannedFile& file, const FileResult& result) {
    std::string source = Shown(file.source), target = Shown(file.target);
    switch (result.outcome) {
      case FileOutcome::kConverted:
        return Report(FormatMessageUtf8(MessageId::kCliConverted, {source, target}),
                      counts.converted);
      case FileOutcome::kCutAtBudget:
        return Report(FormatMessageUtf8(MessageId::kCliPartialBudget, {source, target}),
                      counts.converted);
      case FileOutcome::kEmpty:
        return Report(OlderKept(FormatMessageUtf8(MessageId::kCliEmpty, {source}), result, target),
                      counts.empty);
      case FileOutcome::kTargetExists:
        return TargetAppeared(source, target);
      case FileOutcome::kFailed:
        break;
    }
    FailureFacts facts{result.status, result.systemError, file.source, file.target};
    std::string reason = settings_.verbose ? FailureReasonWithStatus(facts) : FailureReason(facts);
    Report(OlderKept(FormatMessageUtf8(MessageId::kCliFailed, {source, reason}), result, target),
           counts.failed);
  }

  // A target that appeared while the file converted is treated as one that was there before.
  void TargetAppeared(const std::string& source, const std::string& target) {
    if (settings_.existing == ExistingTargets::kSkip) {
      return Report(FormatMessageUtf8(MessageId::kCliSkippedExisting, {source, target}),
                    counts.skipped);
    }
    std::string reason = FormatMessageUtf8(MessageId::kCliRefusedExisting, {target});
    Report(FormatMessageUtf8(MessageId::kCliFailed, {source, reason}), counts.failed);
  }

  static std::string OlderKept(std::string line, const FileResult& result,
                               const std::string& target) {
    if (!result.olderKept) return line;
    return FormatMessageUtf8(MessageId::kCliOlderKept, {line, target});
  }

  void Report(const std::string& line, std::atomic<size_t>& count) {
    console_.Result(line);
    ++count;
  }

  const ConvertSettings& settings_;
  const RunParameters& base_;
  Console& console_;
  const std::vector<PlannedFile>& files_;
  std::atomic<size_t> next_{0};
};

// Temporary files that runs killed in these folders left behind are removed, once per folder.
void RemoveStaleTemporaries(const std::vector<PlannedFile>& files) {
  std::set<fs::path> folders;
  for (const PlannedFile& file : files)
    folders.insert(file.target.parent_path().empty() ? fs::path(".") : file.target.parent_path());
  for (const fs::path& folder : folders)
    sheetmill::RemoveStaleTemporaries(folder);
}

bool MakeOutputFolder(const ConvertSettings& settings, Console& console) {
  if (settings.outputFolder.empty()) return true;
  std::error_code error;
  fs::create_directories(settings.outputFolder, error);
  if (!error && fs::is_directory(settings.outputFolder, error)) return true;
  console.Message(
      FormatMessageUtf8(MessageId::kCliCantCreateFolder, {Shown(settings.outputFolder)}));
  return false;
}

}  // namespace

int RunConvert(const ConvertSettings& settings, Console& console) {
  if (!MakeOutputFolder(settings, console)) return 1;
  RunParameters base = BaseParameters(settings);
  Plan plan = MakePlan(settings, base, console);
  RemoveStaleTemporaries(plan.files);
  Converter converter(settings, base, console, plan.files);
  converter.Run(std::max(1, settings.jobs));
  const Counts& counts = converter.counts;
  size_t failed = plan.failed + counts.failed;
  console.Message(FormatMessageUtf8(
      MessageId::kCliSummary,
      {std::to_string(counts.converted.load()), std::to_string(counts.empty.load()),
       std::to_string(failed), std::to_string(plan.skipped + counts.skipped)}));
  return failed == 0 ? 0 : 1;
}

}  // namespace sheetmill::cli
