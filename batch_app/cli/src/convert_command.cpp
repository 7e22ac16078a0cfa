#include "convert_command.h"

#include <unistd.h>

#include <atomic>
#include <memory>
#include <system_error>
#include <thread>

#include "conversion_plan.h"
#include "sheetmill/engine/extraction_routines.h"
#include "sheetmill/engine/messages.h"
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

// The text is written beside the target under a name of its own and takes the target's name
// only when it is complete, so that a failure never leaves half a file or spoils an old one.
fs::path PartialPathOf(const fs::path& target) {
  static const std::string process = std::to_string(::getpid());
  static std::atomic<unsigned> counter{0};
  std::string name = ".";
  name.append(target.filename().string()).append(".").append(process).append("-");
  name.append(std::to_string(counter++)).append(".part");
  return target.parent_path() / name;
}

struct Counts {
  std::atomic<size_t> converted{0};
  std::atomic<size_t> failed{0};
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
      console_.Progress(++counts.done, files_.size(), files_[i].source.filename().string());
    }
  }

  void ConvertOne(const PlannedFile& file) {
    RunParameters parameters = base_;
    parameters.outputFolder = OutputFolderOf(settings_, file.source).string();
    parameters.outputName = file.outputName;
    parameters.nameGiven = !file.outputName.empty();
    auto job = std::make_unique<ConversionJob>();
    int status = FillJob(parameters, file.source, *job);
    fs::path partial = PartialPathOf(file.target);
    job->targetPath = partial.string();
    if (status == kStatusOk) status = RunRoutine(parameters.operation, job.get());
    Finish(file, partial, status);
  }

  void Finish(const PlannedFile& file, const fs::path& partial, int status) {
    std::error_code error;
    bool keep = status == kStatusOk || status == kStatusOutputBudgetReached;
    bool written = keep;
    if (keep) {
      // A conversion that found no text leaves no file: then there is nothing to rename.
      fs::rename(partial, file.target, error);
      if (error == std::errc::no_such_file_or_directory) {
        written = false;
      } else if (error) {
        status = kStatusCantWrite;
      }
    }
    if (status != kStatusOk && status != kStatusOutputBudgetReached) {
      fs::remove(partial, error);
      return Report(MessageId::kCliFailed,
                    {file.source.string(), LoadMessageUtf8(StatusMessage(status))}, false);
    }
    if (!written) return Report(MessageId::kCliNoText, {file.source.string()}, true);
    MessageId line = status == kStatusOk ? MessageId::kCliConverted : MessageId::kCliPartialBudget;
    Report(line, {file.source.string(), file.target.string()}, true);
  }

  void Report(MessageId id, std::initializer_list<std::string_view> arguments, bool converted) {
    console_.Result(FormatMessageUtf8(id, arguments));
    ++(converted ? counts.converted : counts.failed);
  }

  const ConvertSettings& settings_;
  const RunParameters& base_;
  Console& console_;
  const std::vector<PlannedFile>& files_;
  std::atomic<size_t> next_{0};
};

bool MakeOutputFolder(const ConvertSettings& settings, Console& console) {
  if (settings.outputFolder.empty()) return true;
  std::error_code error;
  fs::create_directories(settings.outputFolder, error);
  if (!error && fs::is_directory(settings.outputFolder, error)) return true;
  console.Message(FormatMessageUtf8(MessageId::kCliCantCreateFolder, {settings.outputFolder}));
  return false;
}

}  // namespace

int RunConvert(const ConvertSettings& settings, Console& console) {
  if (!MakeOutputFolder(settings, console)) return 1;
  RunParameters base = BaseParameters(settings);
  Plan plan = MakePlan(settings, base, console);
  Converter converter(settings, base, console, plan.files);
  converter.Run(std::max(1, settings.jobs));
  size_t failed = plan.failed + converter.counts.failed;
  console.Message(FormatMessageUtf8(MessageId::kCliSummary,
                                    {std::to_string(converter.counts.converted.load()),
                                     std::to_string(failed), std::to_string(plan.skipped)}));
  return failed == 0 ? 0 : 1;
}

}  // namespace sheetmill::cli
