#include "conversion_plan.h"

#include <algorithm>
#include <ctime>
#include <system_error>

#include "sheetmill/engine/lotus_detection.h"
#include "sheetmill/engine/messages.h"
#include "sheetmill/status.h"

namespace sheetmill::cli {
namespace {

class Planner {
 public:
  Planner(const ConvertSettings& settings, const RunParameters& base, Console& console)
      : settings_(settings), base_(base), console_(console) {}

  Plan Run() {
    for (const auto& argument : settings_.paths)
      AddPath(fs::path(argument));
    return std::move(plan_);
  }

 private:
  void Fail(const fs::path& source, std::string_view reason) {
    console_.Result(FormatMessageUtf8(MessageId::kCliFailed, {source.string(), reason}));
    ++plan_.failed;
  }

  void AddPath(const fs::path& path) {
    std::error_code error;
    if (fs::is_directory(path, error)) return AddFolder(path);
    if (!fs::exists(path, error)) return Fail(path, LoadMessageUtf8(MessageId::kCliNoSuchPath));
    AddFile(path, /*fromFolder=*/false);
  }

  void AddFolder(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      std::error_code typeError;
      if (it->is_regular_file(typeError)) files.push_back(it->path());
    }
    if (error) return Fail(folder, LoadMessageUtf8(StatusMessage(kStatusCantRead)));
    std::sort(files.begin(), files.end());
    size_t before = plan_.files.size() + plan_.failed;
    for (const auto& file : files)
      AddFile(file, /*fromFolder=*/true);
    if (plan_.files.size() + plan_.failed == before) {
      Fail(folder, LoadMessageUtf8(MessageId::kCliNoLotusInFolder));
    }
  }

  // A folder's files that are not Lotus files at all are passed over without a word.
  void AddFile(const fs::path& source, bool fromFolder) {
    DetectedFormat format = DetectFileFormat(source);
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
    if (Decide(planned)) plan_.files.push_back(std::move(planned));
  }

  fs::path TargetOf(const PlannedFile& planned) const {
    RunParameters parameters = base_;
    parameters.outputFolder = OutputFolderOf(settings_, planned.source).string();
    parameters.outputName = planned.outputName;
    parameters.nameGiven = !planned.outputName.empty();
    return BuildOutputPath(parameters, planned.source);
  }

  // Whether the file goes ahead: its target must be its own and any existing file there may
  // only be replaced with consent.
  bool Decide(const PlannedFile& planned) {
    std::error_code error;
    fs::path key = fs::weakly_canonical(planned.target, error);
    if (fs::equivalent(planned.source, planned.target, error)) {
      Fail(planned.source, LoadMessageUtf8(MessageId::kTargetIsSource));
      return false;
    }
    if (!claimed_.insert(key.string()).second) {
      Fail(planned.source, FormatMessageUtf8(MessageId::kCliSameTarget, {planned.target.string()}));
      return false;
    }
    if (!fs::exists(planned.target, error)) return true;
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
