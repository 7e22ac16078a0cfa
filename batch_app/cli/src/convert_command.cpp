/*
 * Carries out a whole conversion run. RunConvert prepares the output folder and the engine
 * parameters, has MakePlan choose the files, and hands the plan to a Converter, whose threads draw
 * files from it through a shared counter. Text goes through ConvertFile, or through a spool when
 * it is meant for standard output; the other formats go through ExportCells. Each planned file
 * ends as one FileLine in the same FileReport that took the plan's refusals, and the exit status
 * is read from that report. The plan must be complete before the threads start, because they read
 * it without a lock.
 */
#include "convert_command.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <system_error>
#include <thread>

#include "byte_output.h"
#include "cell_export.h"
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
  // Anything but "little" means big-endian, the same rule as bigEndian in CellChoices.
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
    // Only the first UTF-16 unit of the separator is used.
    parameters.separator = uint16_t(ToUtf16(settings.separator).at(0));
  }
  parameters.operation = settings.page > 0 ? kRoutinePageText : kRoutineText;
  parameters.pages = settings.page;
  return parameters;
}

CellExportChoices CellChoices(const ConvertSettings& settings) {
  CellExportChoices choices;
  // CSV is the fallback for a format not named here; "text" does not get this far, as ConvertOne
  // sends only the other formats to ExportOne.
  choices.format = settings.format == "tsv"     ? CellFormat::kTsv
                   : settings.format == "json"  ? CellFormat::kJson
                   : settings.format == "jsonl" ? CellFormat::kJsonLines
                                                : CellFormat::kCsv;
  choices.storedValues = settings.values == "stored";
  // Only a separator of exactly one byte is taken; an empty or longer one leaves the default of
  // CellExportChoices in place.
  if (settings.separator.size() == 1) choices.separator = settings.separator[0];
  choices.lineEnd = settings.lineFeeds ? "\n" : "\r\n";
  choices.encoding = settings.encoding;
  choices.bigEndian = settings.byteOrder != "little";
  choices.byteOrderMark = settings.byteOrderMark;
  choices.language = settings.language;
  choices.page = settings.page;
  return choices;
}

// The text goes through a spool file, so that a conversion that fails half-way writes none
// of its text to the pipe.
FileResult TextToStandardOutput(const RunParameters& parameters, const fs::path& source) {
  SpooledOutput spool;
  if (!spool.Usable())
    return FileResult{FileOutcome::kFailed, kStatusTargetCantCreate, errno, false, 0};
  FileResult result = ConvertFileInto(parameters, source, spool.Path(), "-");
  if (result.outcome == FileOutcome::kFailed) return result;
  // An empty spool overrides whatever other outcome the conversion gave, so nothing is copied and
  // the file is reported as empty.
  if (spool.Size() <= 0) {
    result.outcome = FileOutcome::kEmpty;
    return result;
  }
  if (int error = spool.CopyTo(stdout); error != 0)
    return FileResult{FileOutcome::kFailed, kStatusCantWrite, error, false, result.routineStatus};
  return result;
}

// Keeps references to the settings, parameters, report and file list, so all of them must outlive
// it.
class Converter {
 public:
  Converter(const ConvertSettings& settings, const RunParameters& base, Console& console,
            FileReport& report, const std::vector<PlannedFile>& files)
      : settings_(settings), base_(base), console_(console), report_(report), files_(files) {}

  void Run(int jobs) {
    std::vector<std::thread> workers;
    // Counting starts at 1 because the calling thread works too: 4 jobs make three helpers, 1 job
    // makes none.
    for (int i = 1; i < jobs; ++i)
      workers.emplace_back([this] { Work(); });
    Work();
    for (auto& worker : workers)
      worker.join();
    // Only after the joins, or a worker still running could draw the progress line again.
    console_.EndProgress();
  }

 private:
  void Work() {
    // The atomic increment gives each index to one thread only. With 3 files and 2 threads,
    // indices 0 to 2 are converted, and each thread stops when it draws 3 or 4.
    for (size_t i = next_++; i < files_.size(); i = next_++) {
      // The position is the file's place in the plan, counted from 1, while done_ counts files in
      // the order they finish; with several threads the two differ.
      ConvertOne(files_[i], i + 1);
      console_.Progress(++done_, files_.size(), Shown(files_[i].source.filename()));
    }
  }

  void ConvertOne(const PlannedFile& file, size_t position) {
    if (!file.subfolder.empty()) {
      std::error_code ignored;  // a folder that cannot be made fails the file's own create
      fs::create_directories(file.target.parent_path(), ignored);
    }
    if (settings_.format != "text") return ExportOne(file, position);
    RunParameters parameters = base_;
    // These three fields are set just as Planner::TargetOf sets them when it works out
    // file.target; a change to one belongs in the other.
    parameters.outputFolder = OutputFolderOf(settings_, file).string();
    parameters.outputName = file.outputName;
    parameters.nameGiven = !file.outputName.empty();
    if (ToStandardOutput(settings_)) {
      return Report(LineOf(file, TextToStandardOutput(parameters, file.source)), position);
    }
    PublishChoices choices{file.replace, settings_.fsync};
    Report(LineOf(file, ConvertFile(parameters, file.source, file.target, choices)), position);
  }

  void Report(FileLine line, size_t position) {
    line.position = position;
    report_.Add(line);
  }

  void ExportOne(const PlannedFile& file, size_t position) {
    SourceFacts facts{file.source.string(), file.formatName, {}};
    // Only JSON output has the fuller facts looked up; the other formats get just the path and the
    // detected format name.
    if (settings_.format == "json") facts = FactsOf(file.source, file.formatName, settings_.language);
    PublishChoices choices{file.replace, settings_.fsync};
    CellExportOutcome outcome =
        ExportCells(CellChoices(settings_), file.source, file.target, facts, choices);
    // The report names the target ExportCells gives back, which may differ from the planned one;
    // the plan is shared and const, so a copy is changed.
    PlannedFile shown = file;
    shown.target = outcome.shownTarget;
    Report(LineOf(shown, outcome.result), position);
  }

  // The line starts out as failed, and the cases that return early change its kind. What falls out
  // of the switch is a real failure and gets its reason and status below.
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
    // The user is not asked at this stage: under kAsk or kOverwrite the line keeps the kind
    // kFailed it came with and gets the refusal as its reason.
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
  // The qualified name is needed: an unqualified one would find this function, which takes the
  // file list, and not the engine's.
  for (const fs::path& folder : folders)
    sheetmill::RemoveStaleTemporaries(folder);
}

bool MakeOutputFolder(const ConvertSettings& settings, Console& console) {
  if (settings.outputFolder.empty()) return true;
  std::error_code error;
  fs::create_directories(settings.outputFolder, error);
  if (!error && fs::is_directory(settings.outputFolder, error)) return true;
  // There may be no error and still no folder, when the path names something else; ENOTDIR then
  // supplies the text.
  std::string why = error ? error.message() : std::strerror(ENOTDIR);
  console.Message(
      FormatMessageUtf8(MessageId::kCliCantCreateFolder, {Shown(settings.outputFolder), why}));
  return false;
}

}  // namespace

// hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1 and caps
// large machines at 64.
int DefaultJobs() {
  return int(std::clamp(std::thread::hardware_concurrency(), 1u, 64u));
}

// Paths are appended to what the caller already has, and those read before a fault stay there.
bool ReadPathList(const std::string& list, bool nulSeparated, std::vector<std::string>& paths) {
  std::ifstream file;
  if (list != "-") {
    file.open(list, std::ios::binary);
    if (!file) return false;
  }
  std::istream& in = list == "-" ? std::cin : file;
  for (std::string path; std::getline(in, path, nulSeparated ? '\0' : '\n');) {
    // Drops the CR of a list with CR LF line ends. In a NUL-separated list a trailing CR belongs
    // to the name and is kept.
    if (!nulSeparated && !path.empty() && path.back() == '\r') path.pop_back();
    if (!path.empty()) paths.push_back(path);
  }
  // Reaching the end of the list also sets the stream's fail state, so only bad(), a read fault,
  // counts as failure.
  return !in.bad();
}

int RunConvert(const ConvertSettings& settings, Console& console) {
  bool toStandardOutput = ToStandardOutput(settings);
  if (!toStandardOutput && !MakeOutputFolder(settings, console)) return 1;
  RunParameters base = BaseParameters(settings);
  FileReport report(console, settings.json, toStandardOutput);
  Plan plan = MakePlan(settings, base, console, report);
  // Done before any worker of this run starts writing. It is left out for standard output, where
  // targets are empty and the current folder would be swept instead.
  if (!toStandardOutput) RemoveStaleTemporaries(plan.files);
  // Files written to one pipe must follow one another whole.
  int jobs = toStandardOutput ? 1 : std::max(1, settings.jobs);
  Converter(settings, base, console, report, plan.files).Run(jobs);
  report.Finish();
  // Run has joined its threads by now, so no line can still arrive after Finish or be missed by
  // the exit status.
  return report.AnyFailed() ? 1 : 0;
}

}  // namespace sheetmill::cli
