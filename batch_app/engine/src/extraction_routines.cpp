/*
 * Runs one conversion job through one Filtergate call and turns the result into a status, a log
 * line and, for some routines, a written file. RunRoutine maps a routine code to a row of a
 * constant table, and the row's finish value picks the path: property text is written after the
 * call, a stream is opened before it and closed after it, and the other routines hand the target
 * path to the library. The log stream is shared by the routines, the OLE error callback and
 * SetLogStream, and is atomic so that it can be exchanged while jobs run.
 */
#include "sheetmill/engine/extraction_routines.h"

#include <array>
#include <atomic>
#include <cstdarg>
#include <cstring>

#include "sheetmill/engine/filtergate_binding.h"
#include "sheetmill/status.h"
#include "stream_target.h"

namespace sheetmill {
namespace {

// What a routine writes to the log, and with which arguments.
enum class LogForm { kNone, kText, kPage, kProperty };
// What a routine does after the operation returned.
enum class Finish { kReportStatus, kLogOnly, kWriteProperties, kStream };

using Call = int (*)(ConversionJob& job, int stream);

struct Routine {
  std::string_view name;
  LogForm log;
  Finish finish;
  bool legacy;  // takes the older option record
  // A plain function pointer: the table's lambdas capture nothing, so they convert to it. The
  // stream argument matters to kStream rows alone; the others are passed 0.
  Call call;
};

const FiltergateCalls& F() {
  return Filtergate();
}

// Indexed directly by routine code, so the row order must match the codes: 0 is GetText_V4 and 8
// is GetText, the first legacy row. Too few rows would still compile and leave null calls at the
// end.
constexpr std::array<Routine, kRoutineCount> kRoutines = {{
    {"GetText_V4", LogForm::kNone, Finish::kReportStatus, false,
     [](ConversionJob& j, int) {
       return F().getTextV4(j.sourcePath.c_str(), j.targetPath.c_str(), &j.options, ReportOleError);
     }},
    {"GetPageText_V4", LogForm::kPage, Finish::kLogOnly, false,
     [](ConversionJob& j, int) {
       // The page count goes in by address, because LogOutcome prints job.pages after a successful
       // call.
       return F().getPageTextV4(j.sourcePath.c_str(), j.targetPath.c_str(), &j.options, &j.pages,
                                ReportOleError);
     }},
    {"GetProperty_V4", LogForm::kProperty, Finish::kWriteProperties, false,
     [](ConversionJob& j, int) {
       // Property calls get no target path; RunPropertyRoutine writes job.properties to the target
       // afterwards.
       return F().getPropertyV4(j.sourcePath.c_str(), &j.options, &j.properties);
     }},
    {"GetPwdText_V4", LogForm::kText, Finish::kLogOnly, false,
     [](ConversionJob& j, int) {
       return F().getPwdTextV4(j.sourcePath.c_str(), j.targetPath.c_str(), &j.options, j.password,
                               ReportOleError);
     }},
    {"GetPwdPageText_V4", LogForm::kPage, Finish::kLogOnly, false,
     [](ConversionJob& j, int) {
       return F().getPwdPageTextV4(j.sourcePath.c_str(), j.targetPath.c_str(), &j.options, &j.pages,
                                   j.password, ReportOleError);
     }},
    {"GetPwdProperty_V4", LogForm::kProperty, Finish::kWriteProperties, false,
     [](ConversionJob& j, int) {
       return F().getPwdPropertyV4(j.sourcePath.c_str(), &j.options, &j.properties, j.password);
     }},
    {"GetTextStream_V4", LogForm::kText, Finish::kStream, false,
     [](ConversionJob& j, int stream) {
       return F().getTextStreamV4(j.sourcePath.c_str(), stream, &j.options, ReportOleError);
     }},
    {"GetPageTextStream_V4", LogForm::kPage, Finish::kStream, false,
     [](ConversionJob& j, int stream) {
       return F().getPageTextStreamV4(j.sourcePath.c_str(), stream, &j.options, &j.pages,
                                      ReportOleError);
     }},
    {"GetText", LogForm::kText, Finish::kLogOnly, true,
     [](ConversionJob& j, int) {
       // The legacy calls take no ReportOleError callback, so what is logged here about their
       // failures comes from LogOutcome alone.
       return F().getText(j.sourcePath.c_str(), j.targetPath.c_str(), &j.legacyOptions);
     }},
    {"GetPageText", LogForm::kPage, Finish::kLogOnly, true,
     [](ConversionJob& j, int) {
       return F().getPageText(j.sourcePath.c_str(), j.targetPath.c_str(), &j.legacyOptions,
                              &j.pages);
     }},
    {"GetProperty", LogForm::kProperty, Finish::kWriteProperties, true,
     [](ConversionJob& j, int) {
       return F().getProperty(j.sourcePath.c_str(), &j.legacyOptions, &j.properties);
     }},
    {"GetPwdText", LogForm::kText, Finish::kLogOnly, true,
     [](ConversionJob& j, int) {
       return F().getPwdText(j.sourcePath.c_str(), j.targetPath.c_str(), &j.legacyOptions,
                             j.password);
     }},
    {"GetPwdPageText", LogForm::kPage, Finish::kLogOnly, true,
     [](ConversionJob& j, int) {
       return F().getPwdPageText(j.sourcePath.c_str(), j.targetPath.c_str(), &j.legacyOptions,
                                 &j.pages, j.password);
     }},
    {"GetPwdProperty", LogForm::kProperty, Finish::kWriteProperties, true,
     [](ConversionJob& j, int) {
       return F().getPwdProperty(j.sourcePath.c_str(), &j.legacyOptions, &j.properties, j.password);
     }},
}};

// Null turns logging off. The stream is not owned: nothing here closes it, so it must stay open
// while a routine may still log.
std::atomic<std::FILE*> logStream{stdout};

// A code outside the table, such as -1 or kRoutineCount, falls back to row 0. The range test has
// to come before the cast, which would turn -1 into a huge index.
const Routine& RoutineOf(int code) {
  return code >= 0 && code < kRoutineCount ? kRoutines[size_t(code)] : kRoutines[0];
}

// One whole line per call, so that lines of routines on several threads never interleave.
void Log(const char* format, ...) {
  // Loaded once, so that the null test, the write and the flush use the same stream even if
  // SetLogStream exchanges it meanwhile.
  std::FILE* stream = logStream.load();
  if (!stream) return;
  char line[8192];
  va_list arguments;
  va_start(arguments, format);
  // Keeps at most 8191 characters and the terminating null; a longer line is cut.
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  std::fputs(line, stream);
  std::fflush(stream);
}

void LogOutcome(const Routine& routine, const ConversionJob& job, int status) {
  // Usable as a C string only because the table's names are whole string literals, which end in a
  // null.
  const char* name = routine.name.data();
  const char* source = job.sourcePath.c_str();
  // A non-empty shownTargetPath replaces the real target in the log, for jobs that write under
  // another name than the one to be shown.
  const std::string& shown = job.shownTargetPath.empty() ? job.targetPath : job.shownTargetPath;
  const char* target = shown.c_str();
  if (status != kStatusOk) {
    if (routine.log == LogForm::kProperty) {
      Log("%s from %s failed, error code: %d\n", name, source, status);
    } else if (routine.log != LogForm::kNone) {
      Log("%s from %s to %s failed, error code: %d\n", name, source, target, status);
    }
    return;
  }
  switch (routine.log) {
    case LogForm::kText:
      Log("%s from %s to %s succeeded.\n", name, source, target);
      break;
    case LogForm::kPage:
      Log("%s from %s to %s succeeded, total pages: %d.\n", name, source, target, job.pages);
      break;
    case LogForm::kProperty:
      Log("%s from %s succeeded.\n", name, source);
      break;
    case LogForm::kNone:
      break;
  }
}

// Reads the name from the option record the routine was given; the legacy record may hold a null
// pointer, which becomes an empty name. The view points into the job and must not outlive it.
std::string_view EncodingOf(const Routine& routine, const ConversionJob& job) {
  if (!routine.legacy) return job.options.encodingName;
  return job.legacyOptions.encodingName ? job.legacyOptions.encodingName : "";
}

int RunPropertyRoutine(const Routine& routine, ConversionJob& job) {
  int status = routine.call(job, 0);
  if (status == kStatusOk) {
    int written = WritePropertyText(job.targetPath, job.properties, EncodingOf(routine, job));
    // WritePropertyText signals success with 1, which is translated to kStatusOk; another result
    // is passed on as the status.
    status = written == 1 ? kStatusOk : written;
  }
  LogOutcome(routine, job, status);
  return status;
}

// A failed conversion keeps what it wrote only when the caller asked for partial output or the
// output budget cut it short on purpose.
bool KeepsPartialTarget(const ConversionJob& job, int status) {
  constexpr uint32_t kKeepPartialFlag = 0x1000;
  constexpr uint32_t kKeepPartialAppFlag = 2;
  // Only the stream routines ask, and neither is legacy, so job.options is the record that was
  // used. Flags of 0x1008, for example, keep the file because the 0x1000 bit is set.
  return (job.options.flags & kKeepPartialFlag) || (job.options.appFlags & kKeepPartialAppFlag) ||
         status == kStatusOutputBudgetReached;
}

int RunStreamRoutine(const Routine& routine, ConversionJob& job) {
  StreamTarget target;
  int status = target.Open(job.targetPath);
  if (status == kStatusOk) {
    status = routine.call(job, target.handle());
    // Closed whether or not the call succeeded. A closing error becomes the status only after a
    // successful call, so it never hides the earlier failure.
    int closing = target.Close();
    if (status == kStatusOk) status = closing;
  }
  LogOutcome(routine, job, status);
  // Judged on the final status, so output whose closing failed is discarded as well unless partial
  // output is kept.
  if (status != kStatusOk && !KeepsPartialTarget(job, status)) target.Delete();
  return status;
}

}  // namespace

// Returns the status of the whole job, including the writing of properties or the closing of a
// stream, not just that of the library call. A null job gives -1 before a routine is chosen.
int RunRoutine(int code, ConversionJob* job) {
  if (!job) return -1;
  const Routine& routine = RoutineOf(code);
  switch (routine.finish) {
    case Finish::kWriteProperties:
      return RunPropertyRoutine(routine, *job);
    case Finish::kStream:
      return RunStreamRoutine(routine, *job);
    // Only row 0 takes this path: its status goes to ReportStatus and no outcome line is logged.
    case Finish::kReportStatus: {
      int status = routine.call(*job, 0);
      ReportStatus(status);
      return status;
    }
    case Finish::kLogOnly:
      break;
  }
  int status = routine.call(*job, 0);
  LogOutcome(routine, *job, status);
  return status;
}

std::string_view RoutineName(int code) {
  return RoutineOf(code).name;
}

void SetLogStream(std::FILE* stream) {
  logStream.store(stream);
}

// May return null when logging is off, so callers must test it before writing.
std::FILE* LogStream() {
  return logStream.load();
}

// Has C linkage because it is handed to the library as a callback. Returns 1 for a nonzero error
// code, and 0 for code 0 or a null record.
extern "C" int ReportOleError(OleErr* error) {
  if (!error) return 0;
  // One byte longer than the field and zeroed, so the name ends in a null even when it fills
  // engineName completely.
  char engine[sizeof error->engineName + 1] = {};
  std::memcpy(engine, error->engineName, sizeof error->engineName);
  Log("This OleErr is level %d\n", error->level);
  Log("This OleErr's code is %d\n", error->code);
  Log("This OleErr's Engine is %s\n", engine);
  return error->code != 0 ? 1 : 0;
}

}  // namespace sheetmill
