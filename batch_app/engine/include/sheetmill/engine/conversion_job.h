// The per-run choices (RunParameters) and the per-file record every extraction routine works on
// (ConversionJob), and how the target's name is formed.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>

#include "sheetmill/filtergate.h"
#include "sheetmill/records.h"

namespace sheetmill {

// One per run, filled once; the output folder and name change per file.
struct RunParameters {
  std::string outputFolder;  // ends with "/"
  std::string outputName;    // empty: the target is named after the source
  std::string encodingName = "Shift_JIS";
  std::string languageName = "Japanese";
  uint32_t byteOrder = 1;
  uint32_t flags = kFlagOutputForm1;
  uint32_t appFlags = 0;
  int32_t pages = 0;
  char password[kPasswordSize] = {};
  bool nameGiven = false;
  uint32_t outputBudget = 0x80000000u;
  uint16_t separator = 0;
  int32_t operation = 0;  // index into the routine table
};

// One per file; the routines read their arguments from it and leave their results in it.
// Paths are kept whole: a name is never cut to fit a buffer.
struct ConversionJob {
  char password[kPasswordSize] = {};
  int32_t pages = 0;
  DocProperties properties{};
  LegacyOptions legacyOptions{};  // its two names point into the RunParameters of the run
  ExtractOptions options{};
  std::string sourcePath;
  std::string targetPath;
  std::string shownTargetPath;  // the name log lines give the target, when it is written elsewhere
};

// The target of a source: the given output name with ".txt" for its extension, or the source's
// own name with ".txt", in the output folder.
std::filesystem::path BuildOutputPath(const RunParameters& parameters,
                                      const std::filesystem::path& source);

// "_%04d%02d%02d_%02d%02d%02d" of a local time: year, month, day, hour, minute, second.
std::string TimeSuffix(const std::tm& local);
// The output name of a source with the time suffix: its name without the extension, the
// suffix, ".txt" (Book1.123 at 09:30:00 on 5 January 2013: Book1_20130105_093000.txt).
std::string TimeSuffixedName(const std::filesystem::path& source, const std::tm& local);

// Clears the job and fills it for one source. The parameters must outlive the job when the
// operation is one of the older ones (their options point at the two names). Returns 0, or
// 2004 when a name does not fit its field of the option record.
int FillJob(const RunParameters& parameters, const std::filesystem::path& source,
            ConversionJob& job);

}  // namespace sheetmill
