/*
 * Turns the parameters of a run and one source path into a filled conversion job, and builds the
 * names of output files. FillJob clears the job, fills both option records and then sets the paths
 * through BuildOutputPath. The legacy record only points into the run's strings, so the
 * RunParameters must outlive the job and stay unchanged.
 */
#include "sheetmill/engine/conversion_job.h"

#include <cstdio>
#include <cstring>

#include "sheetmill/status.h"

namespace sheetmill {
namespace {

namespace fs = std::filesystem;

fs::path FolderOf(const RunParameters& parameters) {
  std::string folder = parameters.outputFolder;
  // An empty folder stays empty, which makes the target relative to the current directory.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return fs::path(folder);
}

bool CopyName(char (&field)[256], const std::string& name) {
  // The field needs room for the terminator: 255 bytes fit, 256 are refused rather than cut.
  if (name.size() >= sizeof field) return false;
  std::memcpy(field, name.data(), name.size());
  field[name.size()] = '\0';
  return true;
}

void FillLegacyOptions(const RunParameters& parameters, LegacyOptions& options) {
  options = LegacyOptions{};
  // Borrowed pointers, not copies.
  options.encodingName = parameters.encodingName.c_str();
  options.languageName = parameters.languageName.c_str();
  options.byteOrder = parameters.byteOrder;
  options.flags = parameters.flags;
  options.appFlags = parameters.appFlags;
  options.outputBudget = parameters.outputBudget;
  options.separator = parameters.separator;
  options.zero = 0;
}

int FillExtractOptions(const RunParameters& parameters, ExtractOptions& options) {
  options = ExtractOptions{};
  // A name too long for its field is reported as an unsupported language, whichever of the two it
  // is.
  if (!CopyName(options.encodingName, parameters.encodingName) ||
      !CopyName(options.languageName, parameters.languageName)) {
    return kStatusLanguageNotSupported;
  }
  options.byteOrder = parameters.byteOrder;
  options.flags = parameters.flags;
  options.appFlags = parameters.appFlags;
  options.outputBudget = parameters.outputBudget;
  options.separator = parameters.separator;
  return kStatusOk;
}

}  // namespace

fs::path BuildOutputPath(const RunParameters& parameters, const fs::path& source) {
  if (parameters.nameGiven) {
    fs::path name(parameters.outputName);
    name.replace_extension(".txt");
    // Without relative_path() a name starting with "/" would replace the output folder instead of
    // being joined to it.
    return FolderOf(parameters) / name.relative_path();
  }
  fs::path target = FolderOf(parameters) / source.filename();
  // Only the last extension is replaced: "a.b.wk4" becomes "a.b.txt".
  target.replace_extension(".txt");
  return target;
}

std::string TimeSuffix(const std::tm& local) {
  char suffix[64];
  // tm counts years from 1900 and months from 0, so 124, 2, 5 at 9:07:02 gives "_20240305_090702".
  std::snprintf(suffix, sizeof suffix, "_%04d%02d%02d_%02d%02d%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return suffix;
}

std::string TimeSuffixedName(const fs::path& source, const std::tm& local) {
  // Gives a bare name without a folder: "sales.wk4" becomes "sales" plus the suffix plus ".txt".
  return source.stem().string() + TimeSuffix(local) + ".txt";
}

int FillJob(const RunParameters& parameters, const fs::path& source, ConversionJob& job) {
  job.pages = 0;
  job.shownTargetPath.clear();
  std::memset(job.password, 0, sizeof job.password);
  job.properties = DocProperties{};
  job.legacyOptions = LegacyOptions{};
  job.options = ExtractOptions{};
  // Both option records are filled: codes outside the table fall back to the first routine,
  // which reads the newer record.
  FillLegacyOptions(parameters, job.legacyOptions);
  // On this early return the password is blank and pages is 0, but sourcePath and targetPath keep
  // their earlier values.
  if (int status = FillExtractOptions(parameters, job.options); status != kStatusOk) return status;
  job.pages = parameters.pages;
  std::memcpy(job.password, parameters.password, sizeof job.password);
  // Ends the password even when it fills the whole array; its last byte is then lost.
  job.password[sizeof job.password - 1] = '\0';
  job.sourcePath = source.string();
  job.targetPath = BuildOutputPath(parameters, source).string();
  return kStatusOk;
}

}  // namespace sheetmill
