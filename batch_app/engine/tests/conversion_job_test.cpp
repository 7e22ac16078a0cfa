/*
 * Checks how the settings of a run become the job for one file: the target's path, the option
 * records handed on and the time suffix in a name. The expected values are written out in full, so
 * a changed default or naming rule shows up here. No file is opened; the paths are only text.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "sheetmill/engine/conversion_job.h"

namespace {

using namespace sheetmill;

TEST(BuildOutputPath, NamesTheTargetAfterTheSourceOrTheGivenName) {
  struct Case {
    const char* folder;
    const char* name;
    const char* source;
    const char* target;
  };
  // Only the last extension is replaced, so "archive.2024.wk4" keeps ".2024". A given name is
  // treated the same way: "Report.csv" ends as "Report.txt", and "Plain" simply gains the
  // extension.
  const Case cases[] = {
      {"/out/", "", "/in/Data.WK4", "/out/Data.txt"},
      {"/out", "", "/in/Book1.123", "/out/Book1.txt"},  // the folder gets its separator
      {"/out/", "", "/in/archive.2024.wk4", "/out/archive.2024.txt"},
      {"/out/", "", "/in/NoExtension", "/out/NoExtension.txt"},
      {"/out/", "", "/in/with space ü.123", "/out/with space ü.txt"},
      {"/out/", "Data_20130105_093000.txt", "/in/Data.WK4", "/out/Data_20130105_093000.txt"},
      {"/out/", "Report.csv", "/in/Data.WK4", "/out/Report.txt"},
      {"/out/", "Plain", "/in/Data.WK4", "/out/Plain.txt"},
  };
  for (const Case& c : cases) {
    RunParameters parameters;
    parameters.outputFolder = c.folder;
    parameters.outputName = c.name;
    // The flag has to agree with the name; the rows with an empty name test naming after the
    // source.
    parameters.nameGiven = !parameters.outputName.empty();
    EXPECT_EQ(BuildOutputPath(parameters, c.source).string(), c.target)
        << c.source << " " << c.name;
  }
}

TEST(FillJob, CopiesTheRunsChoicesIntoBothOptionRecords) {
  RunParameters parameters;
  parameters.outputFolder = "/out/";
  parameters.encodingName = "UTF-16";
  parameters.languageName = "English";
  parameters.byteOrder = 0;
  parameters.flags = 8 | kFlagCompactRows;
  parameters.appFlags = 2;
  parameters.outputBudget = 1000;
  parameters.separator = u';';
  parameters.pages = 2;
  std::strcpy(parameters.password, "secret");
  parameters.operation = 9;

  ConversionJob job;
  // The same job may serve one file after another, so FillJob must clear the old title; the check
  // for 0 further down proves it.
  job.properties.title[0] = 'x';  // left over from a previous file
  ASSERT_EQ(FillJob(parameters, "/in/Book.123", job), 0);
  EXPECT_STREQ(job.options.encodingName, "UTF-16");
  EXPECT_STREQ(job.options.languageName, "English");
  EXPECT_EQ(job.options.byteOrder, 0u);
  EXPECT_EQ(job.options.flags, 8u | kFlagCompactRows);
  EXPECT_EQ(job.options.appFlags, 2u);
  EXPECT_EQ(job.options.outputBudget, 1000u);
  EXPECT_EQ(job.options.separator, u';');
  EXPECT_EQ(job.legacyOptions.encodingName, parameters.encodingName.c_str());
  EXPECT_EQ(job.legacyOptions.languageName, parameters.languageName.c_str());
  EXPECT_EQ(job.legacyOptions.flags, 8u | kFlagCompactRows);
  EXPECT_EQ(job.legacyOptions.outputBudget, 1000u);
  EXPECT_EQ(job.legacyOptions.zero, 0u);
  EXPECT_EQ(job.pages, 2);
  EXPECT_STREQ(job.password, "secret");
  EXPECT_EQ(job.properties.title[0], 0);
  EXPECT_EQ(job.sourcePath, "/in/Book.123");
  EXPECT_EQ(job.targetPath, "/out/Book.txt");
}

TEST(FillJob, RefusesANameTooLongForTheOptionRecord) {
  RunParameters parameters;
  // 300 characters do not fit the record, and the name is refused with a status instead of being
  // cut short.
  parameters.encodingName = std::string(300, 'x');
  ConversionJob job;
  EXPECT_EQ(FillJob(parameters, "/in/a.wk4", job), 2004);
}

TEST(RunParameters, StartWithTheRunsDefaults) {
  RunParameters parameters;
  EXPECT_EQ(parameters.encodingName, "Shift_JIS");
  EXPECT_EQ(parameters.flags, 8u);
  EXPECT_EQ(parameters.outputBudget, 0x80000000u);
  EXPECT_EQ(parameters.byteOrder, 1u);
}

}  // namespace

namespace {

TEST(TimeSuffix, FormatsTheLocalTime) {
  std::tm at{};
  // std::tm counts years from 1900 and months from 0, so 113 and 0 stand for January 2013 and
  // print as "201301".
  at.tm_year = 2013 - 1900;
  at.tm_mon = 0;
  at.tm_mday = 5;
  at.tm_hour = 9;
  at.tm_min = 30;
  at.tm_sec = 0;
  EXPECT_EQ(sheetmill::TimeSuffix(at), "_20130105_093000");
  // The suffix goes between the stem and the new extension, and the source's folder is dropped.
  EXPECT_EQ(sheetmill::TimeSuffixedName("/in/Book1.123", at), "Book1_20130105_093000.txt");
  EXPECT_EQ(sheetmill::TimeSuffixedName("/in/Budget", at), "Budget_20130105_093000.txt");
}

}  // namespace
