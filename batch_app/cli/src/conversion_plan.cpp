#include "conversion_plan.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <map>
#include <system_error>
#include <thread>

#include "sheetmill/engine/lotus_detection.h"
#include "sheetmill/engine/messages.h"
#include "sheetmill/status.h"

namespace sheetmill::cli {
namespace {

// One path of the command line and the files it names.
struct Argument {
  enum class Kind { kFile, kFolder, kMissing, kUnlistable };
  fs::path path;
  Kind kind = Kind::kFile;
  std::vector<fs::path> files;          // the file itself, or the folder's files by name
  std::vector<DetectedFormat> formats;  // one per file, filled in parallel
};

Argument ListArgument(const fs::path& path) {
  Argument argument{path, Argument::Kind::kFile, {}, {}};
  std::error_code error;
  if (!fs::is_directory(path, error)) {
    argument.kind = fs::exists(path, error) ? Argument::Kind::kFile : Argument::Kind::kMissing;
    if (argument.kind == Argument::Kind::kFile) argument.files.push_back(path);
    return argument;
  }
  argument.kind = Argument::Kind::kFolder;
  for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
    std::error_code typeError;
    if (it->is_regular_file(typeError)) argument.files.push_back(it->path());
  }
  if (error) argument.kind = Argument::Kind::kUnlistable;
  std::sort(argument.files.begin(), argument.files.end());
  return argument;
}

// Detection only reads a few bytes of each file, but a folder may hold thousands: the files
// are looked at by as many threads as conversions run.
void DetectAll(std::vector<Argument>& arguments, int jobs) {
  std::vector<std::pair<Argument*, size_t>> work;
  for (auto& argument : arguments) {
    argument.formats.resize(argument.files.size());
    for (size_t i = 0; i < argument.files.size(); ++i)
      work.emplace_back(&argument, i);
  }
  std::atomic<size_t> next{0};
  auto detect = [&] {
    for (size_t i = next++; i < work.size(); i = next++) {
      auto [argument, index] = work[i];
      argument->formats[index] = DetectFileFormat(argument->files[index]);
    }
  };
  std::vector<std::thread> helpers;
  for (int i = 1; i < jobs; ++i)
    helpers.emplace_back(detect);
  detect();
  for (auto& helper : helpers)
    helper.join();
}

class Planner {
 public:
  Planner(const ConvertSettings& settings, const RunParameters& base, Console& console)
      : settings_(settings), base_(base), console_(console) {}

  Plan Run() {
    std::vector<Argument> arguments;
    for (const auto& path : settings_.paths)
      arguments.push_back(ListArgument(fs::path(path)));
    DetectAll(arguments, std::max(1, settings_.jobs));
    for (const auto& argument : arguments)
      Decide(argument);
    return std::move(plan_);
  }

 private:
  void Fail(const fs::path& source, std::string_view reason) {
    console_.Result(FormatMessageUtf8(MessageId::kCliFailed, {source.string(), reason}));
    ++plan_.failed;
  }

  void Decide(const Argument& argument) {
    switch (argument.kind) {
      case Argument::Kind::kMissing:
        return Fail(argument.path, LoadMessageUtf8(MessageId::kCliNoSuchPath));
      case Argument::Kind::kUnlistable:
        return Fail(argument.path, LoadMessageUtf8(StatusMessage(kStatusCantRead)));
      case Argument::Kind::kFile:
        return AddFile(argument.files[0], argument.formats[0], /*fromFolder=*/false);
      case Argument::Kind::kFolder:
        break;
    }
    size_t before = plan_.files.size() + plan_.failed + plan_.skipped;
    for (size_t i = 0; i < argument.files.size(); ++i) {
      AddFile(argument.files[i], argument.formats[i], /*fromFolder=*/true);
    }
    if (plan_.files.size() + plan_.failed + plan_.skipped == before) {
      Fail(argument.path, LoadMessageUtf8(MessageId::kCliNoLotusInFolder));
    }
  }

  // A folder's files that are not Lotus files at all are passed over without a word.
  void AddFile(const fs::path& source, const DetectedFormat& format, bool fromFolder) {
    if (format.status != kStatusOk) {
      if (fromFolder) return;
      return Fail(source, format.status == kStatusCantDetectFile
                              ? LoadMessageUtf8(MessageId::kCliNotLotus)
                              : LoadMessageUtf8(StatusMessage(format.status)));
    }
    if (!format.readable) {
      return Fail(source, FormatMessageUtf8(MessageId::kCliUnreadableLotus, {format.name}));
    }
    PlannedFile planned{source, {}, {}};
    if (settings_.timeSuffix) {
      std::time_t now = std::time(nullptr);
      std::tm local{};
      localtime_r(&now, &local);
      planned.outputName = TimeSuffixedName(source, local);
    }
    planned.target = TargetOf(planned);
    if (MayGoAhead(planned)) plan_.files.push_back(std::move(planned));
  }

  fs::path TargetOf(const PlannedFile& planned) const {
    RunParameters parameters = base_;
    parameters.outputFolder = OutputFolderOf(settings_, planned.source).string();
    parameters.outputName = planned.outputName;
    parameters.nameGiven = !planned.outputName.empty();
    return BuildOutputPath(parameters, planned.source);
  }

  // The same target reached by two spellings of its folder is still the same target.
  std::string ClaimKey(const fs::path& target) {
    fs::path folder = target.parent_path();
    auto known = canonicalFolders_.find(folder);
    if (known == canonicalFolders_.end()) {
      std::error_code error;
      fs::path canonical = fs::weakly_canonical(folder.empty() ? fs::path(".") : folder, error);
      known = canonicalFolders_.emplace(folder, error ? folder : canonical).first;
    }
    return (known->second / target.filename()).string();
  }

  // Whether the file goes ahead: its target must be its own and any existing file there may
  // only be replaced with consent.
  bool MayGoAhead(const PlannedFile& planned) {
    std::error_code error;
    if (!claimed_.insert(ClaimKey(planned.target)).second) {
      Fail(planned.source, FormatMessageUtf8(MessageId::kCliSameTarget, {planned.target.string()}));
      return false;
    }
    if (!fs::exists(planned.target, error)) return true;
    if (fs::equivalent(planned.source, planned.target, error)) {
      Fail(planned.source, LoadMessageUtf8(MessageId::kTargetIsSource));
      return false;
    }
    return MayReplace(planned);
  }

  bool MayReplace(const PlannedFile& planned) {
    std::string target = planned.target.string();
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
    console_.Result(
        FormatMessageUtf8(MessageId::kCliSkippedExisting, {planned.source.string(), target}));
    ++plan_.skipped;
    return false;
  }

  const ConvertSettings& settings_;
  const RunParameters& base_;
  Console& console_;
  Plan plan_;
  std::set<std::string> claimed_;
  std::map<fs::path, fs::path> canonicalFolders_;
};

}  // namespace

fs::path OutputFolderOf(const ConvertSettings& settings, const fs::path& source) {
  if (!settings.outputFolder.empty()) return fs::path(settings.outputFolder);
  fs::path folder = source.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

Plan MakePlan(const ConvertSettings& settings, const RunParameters& base, Console& console) {
  return Planner(settings, base, console).Run();
}

}  // namespace sheetmill::cli
