#include "conversion_plan.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <ctime>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "sheetmill/engine/failure_reasons.h"
#include "sheetmill/engine/lotus_detection.h"
#include "sheetmill/engine/messages.h"
#include "sheetmill/status.h"

namespace sheetmill::cli {
namespace {

// What looking at one file finds: its format and, for a Lotus file a filter reads, its target
// and whether that exists already.
struct Inspection {
  DetectedFormat format;
  PlannedFile planned;
  bool targetExists = false;
};

// One path of the command line and the files it names.
struct Argument {
  enum class Kind { kFile, kFolder, kMissing, kUnlistable };
  fs::path path;
  Kind kind = Kind::kFile;
  std::vector<fs::path> files;          // the file itself, or the folder's files by name
  std::vector<Inspection> inspections;  // one per file, filled in parallel
};

// The extensions Lotus programs give their worksheets and workbooks.
bool HasLotusName(const fs::path& path) {
  std::string extension = path.extension().string();
  for (char& c : extension)
    c = char(std::tolower(static_cast<unsigned char>(c)));
  for (std::string_view lotus : {".wk1", ".wk3", ".wk4", ".wks", ".wkb", ".wku", ".wkz", ".123",
                                 ".12m", ".fm3", ".fmt", ".wrk", ".wr1"}) {
    if (extension == lotus) return true;
  }
  return false;
}

// The folder's files, and with `recursive` those of its sub-folders; false when a folder
// cannot be listed. Symbolic links to folders are not followed: a tree that links back into
// itself is listed once.
bool ListFolder(const fs::path& folder, bool recursive, std::vector<fs::path>& files) {
  std::error_code error;
  auto keep = [&files](const fs::directory_entry& entry) {
    std::error_code typeError;
    bool regular = entry.is_regular_file(typeError);
    bool folder = !regular && entry.is_directory(typeError);
    // Entries that are neither files nor folders (pipes, devices, symbolic links that loop or
    // lead nowhere) are still listed when they bear a Lotus name: they get their line too.
    if (regular || (!folder && HasLotusName(entry.path()))) files.push_back(entry.path());
  };
  if (!recursive) {
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
      keep(*it);
    return !error;
  }
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error))
    keep(*it);
  return !error;
}

Argument ListArgument(const fs::path& path, bool recursive) {
  Argument argument{path, Argument::Kind::kFile, {}, {}};
  std::error_code error;
  if (!fs::is_directory(path, error)) {
    argument.kind = fs::exists(path, error) ? Argument::Kind::kFile : Argument::Kind::kMissing;
    if (argument.kind == Argument::Kind::kFile) argument.files.push_back(path);
    return argument;
  }
  argument.kind = Argument::Kind::kFolder;
  if (!ListFolder(path, recursive, argument.files)) argument.kind = Argument::Kind::kUnlistable;
  // Comparing the paths as strings gives the order of their names (folder by folder) at a
  // fraction of the cost of comparing them part by part.
  std::sort(argument.files.begin(), argument.files.end(),
            [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
  return argument;
}

class Planner {
 public:
  Planner(const ConvertSettings& settings, const RunParameters& base, Console& console,
          FileReport& report)
      : settings_(settings), base_(base), console_(console), report_(report) {}

  Plan Run() {
    std::vector<Argument> arguments;
    for (const auto& path : settings_.paths)
      arguments.push_back(ListArgument(fs::path(path), settings_.recursive));
    InspectAll(arguments);
    for (auto& argument : arguments)
      Decide(argument);
    return std::move(plan_);
  }

 private:
  // Everything about a file that does not depend on the other files is found out here, by as
  // many threads as conversions run: a folder may hold thousands of files. What is left for
  // the decisions in order is bookkeeping and the questions.
  void InspectAll(std::vector<Argument>& arguments) const {
    std::vector<std::pair<Argument*, size_t>> work;
    for (auto& argument : arguments) {
      argument.inspections.resize(argument.files.size());
      for (size_t i = 0; i < argument.files.size(); ++i)
        work.emplace_back(&argument, i);
    }
    std::atomic<size_t> next{0};
    auto inspect = [&] {
      for (size_t i = next++; i < work.size(); i = next++) {
        auto [argument, index] = work[i];
        argument->inspections[index] = Inspect(argument->files[index], argument->path,
                                               argument->kind == Argument::Kind::kFolder);
      }
    };
    std::vector<std::thread> helpers;
    for (int i = 1; i < settings_.jobs && size_t(i) < work.size(); ++i)
      helpers.emplace_back(inspect);
    inspect();
    for (auto& helper : helpers)
      helper.join();
  }

  Inspection Inspect(const fs::path& source, const fs::path& argument, bool fromFolder) const {
    Inspection found{DetectFileFormat(source), PlannedFile{}, false};
    found.planned.source = source;
    if (found.format.status != kStatusOk || !found.format.readable) return found;
    found.planned.formatName = found.format.name;
    if (fromFolder && settings_.recursive) {
      fs::path relative = source.parent_path().lexically_relative(argument);
      if (relative != ".") found.planned.subfolder = relative;
    }
    if (ToStandardOutput(settings_)) return found;
    if (settings_.timeSuffix || settings_.keepExtension) found.planned.outputName = NameOf(source);
    found.planned.target = TargetOf(found.planned);
    std::error_code error;
    found.targetExists = fs::exists(found.planned.target, error);
    return found;
  }

  // The target's name when the options ask for more than the source's stem: its extension kept
  // (Book.wk4.txt, so that Book.wk1 and Book.wk4 of one folder do not meet) and the time.
  std::string NameOf(const fs::path& source) const {
    std::string name = settings_.keepExtension ? source.filename().string() : source.stem().string();
    if (settings_.timeSuffix) {
      std::time_t now = std::time(nullptr);
      std::tm local{};
      localtime_r(&now, &local);
      name += TimeSuffix(local);
    }
    return name + ".txt";
  }

  void Fail(const fs::path& source, std::string_view reason, int status = 0) {
    report_.Add(FileLine{FileKind::kFailed, source, {}, std::string(reason), status, false});
    ++reported_;
  }

  void Decide(Argument& argument) {
    switch (argument.kind) {
      case Argument::Kind::kMissing:
        return Fail(argument.path, LoadMessageUtf8(MessageId::kCliNoSuchPath));
      case Argument::Kind::kUnlistable:
        return Fail(argument.path, LoadMessageUtf8(StatusMessage(kStatusCantRead)));
      case Argument::Kind::kFile:
        return AddFile(argument.inspections[0], /*fromFolder=*/false);
      case Argument::Kind::kFolder:
        break;
    }
    size_t before = plan_.files.size() + reported_;
    for (auto& inspection : argument.inspections)
      AddFile(inspection, /*fromFolder=*/true);
    if (plan_.files.size() + reported_ == before) {
      Fail(argument.path, LoadMessageUtf8(MessageId::kCliNoLotusInFolder));
    }
  }

  // A folder's files that are not Lotus files at all are passed over without a word; one that
  // bears a Lotus name, or starts like one, gets its line even when it cannot be read.
  void AddFile(Inspection& inspection, bool fromFolder) {
    const DetectedFormat& format = inspection.format;
    const fs::path& source = inspection.planned.source;
    if (format.status != kStatusOk) {
      bool lotusContent = format.status == kStatusInvalidLotusFile;
      if (fromFolder && !lotusContent && !HasLotusName(source)) return;
      FailureFacts facts{format.status, 0, source, {}};
      std::string reason = format.status == kStatusCantDetectFile
                               ? LoadMessageUtf8(MessageId::kCliNotLotus)
                           : settings_.verbose ? FailureReasonWithStatus(facts)
                                               : FailureReason(facts);
      return Fail(source, reason, format.status);
    }
    if (!format.readable) {
      return Fail(source, FormatMessageUtf8(MessageId::kCliUnreadableLotus, {format.name}));
    }
    if (MayGoAhead(inspection)) plan_.files.push_back(std::move(inspection.planned));
  }

  // The text's file, or the data file of the format (for CSV and TSV, that of a book with one
  // sheet).
  fs::path TargetOf(const PlannedFile& planned) const {
    RunParameters parameters = base_;
    parameters.outputFolder = OutputFolderOf(settings_, planned).string();
    parameters.outputName = planned.outputName;
    parameters.nameGiven = !planned.outputName.empty();
    fs::path target = BuildOutputPath(parameters, planned.source);
    if (settings_.format != "text") target.replace_extension(settings_.format);
    return target;
  }

  // The same target reached by two spellings of its folder is still the same target.
  std::string ClaimKey(const fs::path& target) {
    fs::path folder = target.parent_path();
    auto known = canonicalFolders_.find(folder.native());
    if (known == canonicalFolders_.end()) {
      std::error_code error;
      fs::path canonical = fs::weakly_canonical(folder.empty() ? fs::path(".") : folder, error);
      known = canonicalFolders_.emplace(folder.native(), error ? folder : canonical).first;
    }
    return (known->second / target.filename()).string();
  }

  // Whether the file goes ahead: its target must be its own and any existing file there may
  // only be replaced with consent.
  bool MayGoAhead(Inspection& inspection) {
    PlannedFile& planned = inspection.planned;
    planned.replace = settings_.existing == ExistingTargets::kOverwrite;
    if (ToStandardOutput(settings_)) return true;
    if (!claimed_.insert(ClaimKey(planned.target)).second) {
      Fail(planned.source, FormatMessageUtf8(MessageId::kCliSameTarget, {Shown(planned.target)}));
      return false;
    }
    if (!inspection.targetExists) return true;  // one that appears meanwhile is refused then
    std::error_code error;
    if (fs::equivalent(planned.source, planned.target, error)) {
      Fail(planned.source, LoadMessageUtf8(MessageId::kTargetIsSource));
      return false;
    }
    return planned.replace = MayReplace(planned);
  }

  bool MayReplace(const PlannedFile& planned) {
    std::string target = Shown(planned.target);
    switch (settings_.existing) {
      case ExistingTargets::kOverwrite:
        return true;
      case ExistingTargets::kSkip:
        break;
      case ExistingTargets::kAsk:
        if (!console_.CanAsk()) {
          Fail(planned.source, FormatMessageUtf8(MessageId::kCliRefusedExisting, {target}));
          return false;
        }
        if (console_.AskYesNo(FormatMessageUtf8(MessageId::kCliOverwritePrompt, {target}))) {
          return true;
        }
        break;
    }
    report_.Add(FileLine{FileKind::kSkipped, planned.source, planned.target, {}, 0, false});
    ++reported_;
    return false;
  }

  const ConvertSettings& settings_;
  const RunParameters& base_;
  Console& console_;
  FileReport& report_;
  size_t reported_ = 0;  // files refused or skipped so far
  Plan plan_;
  std::unordered_set<std::string> claimed_;
  std::unordered_map<std::string, fs::path> canonicalFolders_;  // by the folder as spelled
};

}  // namespace

fs::path OutputFolderOf(const ConvertSettings& settings, const PlannedFile& file) {
  if (!settings.outputFolder.empty()) {
    fs::path folder = fs::path(settings.outputFolder) / file.subfolder;
    return folder.empty() ? fs::path(".") : folder;
  }
  fs::path folder = file.source.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

Plan MakePlan(const ConvertSettings& settings, const RunParameters& base, Console& console,
              FileReport& report) {
  return Planner(settings, base, console, report).Run();
}

}  // namespace sheetmill::cli
