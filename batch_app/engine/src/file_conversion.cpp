/*
 * Converts one source file and reports how it went as a FileResult. ConvertFile has the text
 * written to the path a TargetFile supplies and publishes it under the target name only if the
 * conversion did not fail. ConvertFileInto skips that step and writes to a path its caller chose.
 * Both go through RunConversion, which fills the job, runs the routine and weighs its status
 * against any write error.
 */
#include "sheetmill/engine/file_conversion.h"

#include <memory>
#include <system_error>

#include "sheetmill/commbase.h"
#include "sheetmill/engine/extraction_routines.h"
#include "sheetmill/status.h"

namespace sheetmill {
namespace {

namespace fs = std::filesystem;

// The link itself is looked at, so a dangling symbolic link counts as existing. A lookup that
// fails counts as not existing.
bool Exists(const fs::path& target) {
  std::error_code error;
  return fs::exists(fs::symlink_status(target, error));
}

FileResult Failed(int status, int systemError = 0) {
  return FileResult{FileOutcome::kFailed, status, systemError, false, 0};
}

// The filter's status together with any write that failed on the way: a failure the filter
// did not see (or did not pass on) still makes the file fail.
FileResult RunConversion(const RunParameters& parameters, const fs::path& source,
                         const std::string& writePath, const std::string& shownTarget) {
  auto job = std::make_unique<ConversionJob>();
  int status = FillJob(parameters, source, *job);
  if (status != kStatusOk) return Failed(status);
  job->targetPath = writePath;
  job->shownTargetPath = shownTarget;
  // The value is dropped so that the call after the run reports a write of this run, not one left
  // over from an earlier file.
  FileTakeWriteError();
  status = RunRoutine(parameters.operation, job.get());
  FileResult result{FileOutcome::kConverted, status, 0, false, status};
  // A write error outranks the status: if the routine returns kStatusOk but a write failed with
  // 28, the result is kFailed, kStatusCantWrite and system error 28, while the last field keeps
  // the routine's own status.
  if (int writeError = FileTakeWriteError(); writeError != 0) {
    result.outcome = FileOutcome::kFailed;
    result.status = kStatusCantWrite;
    result.systemError = writeError;
  } else if (status == kStatusOutputBudgetReached) {
    result.outcome = FileOutcome::kCutAtBudget;
  } else if (status != kStatusOk) {
    result.outcome = FileOutcome::kFailed;
  }
  return result;
}

}  // namespace

FileResult ConvertFile(const RunParameters& parameters, const fs::path& source,
                       const fs::path& target, const PublishChoices& choices) {
  TargetFile file;
  if (int error = file.Create(target); error != 0) return Failed(kStatusTargetCantCreate, error);
  FileResult result = RunConversion(parameters, source, file.WritePath(), target.string());
  if (result.outcome == FileOutcome::kFailed) {
    result.olderKept = Exists(target);
    return result;
  }
  int error = 0;
  switch (file.Publish(choices, error)) {
    case Publication::kPublished:
      // The outcome stays as RunConversion set it, so text cut at the budget is published and
      // still reported as kCutAtBudget.
      return result;
    case Publication::kEmpty:
      result.outcome = FileOutcome::kEmpty;
      result.olderKept = Exists(target);
      return result;
    case Publication::kExists:
      result.outcome = FileOutcome::kTargetExists;
      result.olderKept = true;
      return result;
    case Publication::kFailed:
      break;
  }
  FileResult failed = Failed(kStatusCantWrite, error);
  failed.olderKept = Exists(target);
  return failed;
}

FileResult ConvertFileInto(const RunParameters& parameters, const fs::path& source,
                           const std::string& writePath, const std::string& shownTarget) {
  return RunConversion(parameters, source, writePath, shownTarget);
}

}  // namespace sheetmill
