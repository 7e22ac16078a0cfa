#include "convert_command.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <system_error>
#include <thread>

#include "conversion_plan.h"
#include "file_report.h"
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

class Converter {
 public:
  Converter(const ConvertSettings& settings, const RunParameters& base, Console& console,
            FileReport& report, const std::vector<PlannedFile>& files)
      : settings_(settings), base_(base), console_(console), report_(report), files_(files) {}

  void Run(int jobs) {
    std::vector<std::thread> workers;
    for (int i = 1; i < jobs; ++i)
      workers.emplace_back([this] { Work(); });
    Work();
    for (auto& worker : workers)
      worker.join();
    console_.EndProgress();
  }

 private:
  void Work() {
    for (size_t i = next_++; i < files_.size(); i = next_++) {
      ConvertOne(files_[i]);
      console_.Progress(++done_, files_.size(), Shown(files_[i].source.filename()));
    }
  }

  void ConvertOne(const PlannedFile& file) {
    RunParameters parameters = base_;
    parameters.outputFolder = OutputFolderOf(settings_, file.source).string();
    parameters.outputName = file.outputName;
    parameters.nameGiven = !file.outputName.empty();
    PublishChoices choices{file.replace, settings_.fsync};
    report_.Add(LineOf(file, ConvertFile(parameters, file.source, file.target, choices)));
  }

  FileLine LineOf(const PlannedFile& file, const FileResult& result) const {
    FileLine line{FileKind::kFailed, file.source, file.target, {}, 0, result.olderKept};
    switch (result.outcome) {
      case FileOutcome::kConverted:
        line.kind = FileKind::kConverted;
        return line;
      case FileOutcome::kCutAtBudget:
        line.kind = FileKind::kCutAtBudget;
        return line;
      case FileOutcome::kEmpty:
        line.kind = FileKind::kEmpty;
        return line;
      case FileOutcome::kTargetExists:
        return TargetAppeared(line);
      case FileOutcome::kFailed:
        break;
    }
    FailureFacts facts{result.status, result.systemError, file.source, file.target};
    line.reason = settings_.verbose ? FailureReasonWithStatus(facts) : FailureReason(facts);
    line.status = result.status;
    return line;
  }

  // A target that appeared while the file converted is treated as one that was there before.
  FileLine TargetAppeared(FileLine line) const {
    line.olderKept = false;  // the refusal names the target already
    if (settings_.existing == ExistingTargets::kSkip) {
      line.kind = FileKind::kSkipped;
    } else {
      line.reason = FormatMessageUtf8(MessageId::kCliRefusedExisting, {Shown(line.target)});
    }
    return line;
  }

  const ConvertSettings& settings_;
  const RunParameters& base_;
  Console& console_;
  FileReport& report_;
  const std::vector<PlannedFile>& files_;
  std::atomic<size_t> next_{0};
  std::atomic<size_t> done_{0};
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
  std::string why = error ? error.message() : std::strerror(ENOTDIR);
  console.Message(
      FormatMessageUtf8(MessageId::kCliCantCreateFolder, {Shown(settings.outputFolder), why}));
  return false;
}

}  // namespace

int RunConvert(const ConvertSettings& settings, Console& console) {
  if (!MakeOutputFolder(settings, console)) return 1;
  RunParameters base = BaseParameters(settings);
  FileReport report(console, settings.json);
  Plan plan = MakePlan(settings, base, console, report);
  RemoveStaleTemporaries(plan.files);
  Converter(settings, base, console, report, plan.files).Run(std::max(1, settings.jobs));
  report.Finish();
  return report.AnyFailed() ? 1 : 0;
}

}  // namespace sheetmill::cli
