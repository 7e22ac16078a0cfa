// The fourteen extraction routines, one per text or property operation of the dispatcher, with
// the log lines they write, the error callback they hand on, the property writer and the
// status report. Nothing here keeps state between calls.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "sheetmill/engine/conversion_job.h"
#include "sheetmill/records.h"

namespace sheetmill {

inline constexpr int kRoutineCount = 14;

// Operation codes of the routine table.
enum RoutineCode : int {
  kRoutineText = 0,  // GetText_V4; reports a failure by message box, writes no log line
  kRoutinePageText = 1,
  kRoutineProperty = 2,
  kRoutinePwdText = 3,
  kRoutinePwdPageText = 4,
  kRoutinePwdProperty = 5,
  kRoutineTextStream = 6,
  kRoutinePageTextStream = 7,
  kRoutineLegacyText = 8,
  kRoutineLegacyPageText = 9,
  kRoutineLegacyProperty = 10,
  kRoutineLegacyPwdText = 11,
  kRoutineLegacyPwdPageText = 12,
  kRoutineLegacyPwdProperty = 13,
};

// Runs the routine with that code (any code outside the table runs routine 0) on the job and
// returns its status; -1 at once for a null job.
int RunRoutine(int code, ConversionJob* job);
// The dispatcher operation a routine calls, as its log lines name it.
std::string_view RoutineName(int code);

// Where log lines go: standard output unless set; null writes none.
void SetLogStream(std::FILE* stream);
std::FILE* LogStream();

// The callback handed to the dispatcher: prints the record's three fields and returns 1 when
// its code is not 0.
extern "C" int ReportOleError(OleErr* error);

// Writes every slot of the record in order to the file: each slot's text measured in the
// encoding's units (16-bit for "ISO-10646-UCS-2" and "UTF-16", 32-bit for "ISO-10646-UCS-4",
// bytes otherwise), one zero byte for an empty slot. Returns 1 on success, 22 when the file
// cannot be opened, 24 when it cannot be written whole, 3000 when its length cannot be found,
// 3003 when nothing was written (the empty file is deleted).
int WritePropertyText(const std::filesystem::path& path, const DocProperties& properties,
                      std::string_view encoding);

// Shows the status's text in a box captioned "Wrong"; nothing for 0 or an unknown code.
void ReportStatus(int status);

}  // namespace sheetmill
