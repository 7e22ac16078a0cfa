// sheetmill-cli: Sheetmill's conversions for scripts and servers.
#include <CLI/CLI.hpp>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "console.h"
#include "convert_command.h"
#include "inspect_commands.h"
#include "sheetmill/engine/extraction_routines.h"
#include "sheetmill/engine/message_service.h"
#include "sheetmill/engine/output_choices.h"
#include "sheetmill/engine/target_file.h"
#include "sheetmill/engine/text.h"

namespace {

using namespace sheetmill;
using namespace sheetmill::cli;

constexpr int kExitUsage = 2;

constexpr const char* kDescription =
    "Sheetmill turns Lotus 1-2-3 spreadsheets (.WK4 worksheets and the .123 workbooks of "
    "1-2-3 97 and later; WK3 worksheets too) into plain text files: one line per row, cells "
    "separated by commas, one heading per sheet.\n\n"
    "Examples:\n"
    "  sheetmill-cli convert -o out/ Budget.wk4 archive/     convert a file and a folder\n"
    "  sheetmill-cli convert -e Shift_JIS -l Japanese Book.123\n"
    "  sheetmill-cli info --json Book.123                    document properties as JSON\n"
    "  sheetmill-cli pages Book.123                          how many sheets it has\n"
    "  sheetmill-cli detect *.wk4                            which Lotus format each file is\n\n"
    "Exit status: 0 when every file succeeded, 1 when some failed, 2 for a usage error.";

std::vector<std::string> ToStrings(auto names) {
  return {names.begin(), names.end()};
}

struct Commands {
  ConvertSettings convert;
  InspectSettings info, pages, detect;
  bool listEncodings = false;
  bool verbose = false;
};

void AddLanguageOption(CLI::App& command, std::string& language) {
  command
      .add_option("-l,--language", language,
                  "Language of the spreadsheet's own text, which decides how its characters "
                  "and its dates, numbers and currencies read")
      ->check(CLI::IsMember(ToStrings(kLanguageNames)))
      ->capture_default_str();
}

void AddFormattingOptions(CLI::App& convert, ConvertSettings& s) {
  convert.add_flag("-t,--time-suffix", s.timeSuffix,
                   "Add the time to each target name: Book_20130105_093000.txt");
  convert.add_option("-p,--page", s.page, "Convert only this sheet (1 is the first)")
      ->check(CLI::PositiveNumber);
  convert
      .add_option("-s,--separator", s.separator, "Separate cells with this character, not \",\"")
      ->check([](const std::string& value) {
        return ToUtf16(value).size() == 1 ? std::string() : "give exactly one character";
      });
  convert.add_flag("--no-headings", s.noHeadings, "Write no sheet names, only blank lines");
  convert.add_flag("--compact", s.compact, "Write no separators for empty cells");
  convert.add_flag("--unquoted", s.unquoted, "Write text without surrounding double quotes");
  convert
      .add_option("--budget", s.budget,
                  "Write at most this many bytes per file; the text is cut there")
      ->check(CLI::Range(uint64_t(1), uint64_t(UINT32_MAX)));
}

void AddConvertCommand(CLI::App& app, Commands& c) {
  ConvertSettings& s = c.convert;
  CLI::App* convert = app.add_subcommand(
      "convert", "Convert Lotus files, or the Lotus files of folders, into text files");
  convert->add_option("PATH", s.paths, "Lotus files, and folders whose Lotus files to convert");
  convert->add_option("-o,--output", s.outputFolder,
                      "Folder for the text files (made if missing); default: beside each source");
  convert->add_option("-e,--encoding", s.encoding, "Character encoding of the text files")
      ->check(CLI::IsMember(ToStrings(AllEncodings())))
      ->capture_default_str();
  convert->add_flag("--list-encodings", c.listEncodings, "List the encodings and stop");
  convert->add_option("-b,--byte-order", s.byteOrder, "Byte order of UTF-16, UCS-2 and UCS-4")
      ->check(CLI::IsMember({"big", "little"}))
      ->capture_default_str();
  AddLanguageOption(*convert, s.language);
  AddFormattingOptions(*convert, s);
  auto* overwrite = convert->add_flag_function(
      "--overwrite", [&s](int64_t) { s.existing = ExistingTargets::kOverwrite; },
      "Replace existing text files without asking");
  auto* skip = convert->add_flag_function(
      "--skip-existing", [&s](int64_t) { s.existing = ExistingTargets::kSkip; },
      "Leave existing text files alone and skip their sources "
      "(without either option: ask on a terminal, refuse otherwise)");
  overwrite->excludes(skip);
  convert->add_flag(
      "--json", s.json,
      "Print each file's outcome (converted, empty, failed, skipped) as a JSON array");
  convert->add_flag("--fsync", s.fsync,
                    "Make each text file durable on the disk before it takes its name (slower)");
  convert->add_option("-j,--jobs", s.jobs, "Convert this many files at a time")
      ->check(CLI::Range(1, 64))
      ->capture_default_str();
}

void AddInspectCommands(CLI::App& app, Commands& c) {
  CLI::App* info = app.add_subcommand("info", "Print the document properties of Lotus files");
  info->add_option("FILE", c.info.files, "Lotus files")->required();
  info->add_flag("--json", c.info.json, "Print them as a JSON array");
  AddLanguageOption(*info, c.info.language);

  CLI::App* pages = app.add_subcommand("pages", "Print how many sheets (pages) a Lotus file has");
  pages->add_option("FILE", c.pages.files, "a Lotus file")->required()->expected(1);
  AddLanguageOption(*pages, c.pages.language);

  CLI::App* detect = app.add_subcommand("detect", "Print which Lotus format each file is");
  detect->add_option("FILE", c.detect.files, "files to look at")->required();
}

// A conversion takes a few hundred kilobytes of buffers and gives them back when it ends. By
// default the C library hands such memory back to the system at once, so every file paid for
// shrinking the heap, flushing the other threads' address translations and faulting the pages in
// again. The memory is kept for the next file instead; large blocks still come from the system.
void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, 16 << 20);
#endif
}

int Dispatch(CLI::App& app, Commands& c, Console& console) {
  if (app.got_subcommand("convert")) {
    if (c.listEncodings) {
      for (auto name : AllEncodings())
        console.Result(name);
      return 0;
    }
    if (c.convert.paths.empty()) {
      std::cerr << "convert: name at least one file or folder (see sheetmill-cli convert --help)\n";
      return kExitUsage;
    }
    return RunConvert(c.convert, console);
  }
  if (app.got_subcommand("info")) return RunInfo(c.info, console);
  if (app.got_subcommand("pages")) return RunPages(c.pages, console);
  return RunDetect(c.detect, console);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app(kDescription, "sheetmill-cli");
  app.require_subcommand(1);
  Commands commands;
  app.add_flag("-v,--verbose", commands.verbose,
               "Also print each filter call and its outcome on standard error");
  AddConvertCommand(app, commands);
  AddInspectCommands(app, commands);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForAllHelp& help) {
    return app.exit(help);
  } catch (const CLI::ParseError& error) {
    app.exit(error);
    return kExitUsage;
  }
  SetLogStream(commands.verbose ? stderr : nullptr);
  commands.convert.verbose = commands.verbose;
  RemoveTemporariesOnSignals();
  KeepFreedMemoryForReuse();
  Console console;
  ConsoleMessages messages(console);
  ScopedMessageService installed(messages);
  return Dispatch(app, commands, console);
}
