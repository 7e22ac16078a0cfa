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

// Returned when the arguments do not parse, and by RunConvertCommand when the path list cannot be
// read, the CSV separator is unfit or there is no path at all. The help text below promises this
// number to scripts.
constexpr int kExitUsage = 2;

constexpr const char* kDescription =
    "Sheetmill turns Lotus 1-2-3 spreadsheets (WKS and WK1 worksheets of Releases 1A and 2, "
    "Symphony files, WK3 and WK4 worksheets, and the .123 workbooks of 1-2-3 97 and later) "
    "into plain text files: one line per row, cells "
    "separated by commas, one heading per sheet; or into data files for other programs: CSV "
    "or TSV (one file per sheet), JSON or JSON lines (every cell's stored value, displayed "
    "text and format).\n\n"
    "Examples:\n"
    "  sheetmill-cli convert -o out/ Budget.wk4 archive/     convert a file and a folder\n"
    "  sheetmill-cli convert -e Shift_JIS -l Japanese Book.123\n"
    "  sheetmill-cli convert -f csv -r -o csv/ archive/      every sheet of a tree as CSV\n"
    "  sheetmill-cli cat -f csv -p 2 Book.123 | head         the second sheet on standard output\n"
    "  find . -name '*.wk4' -print0 | sheetmill-cli convert -f json --files-from - -0\n"
    "  sheetmill-cli info --json Book.123                    document properties as JSON\n"
    "  sheetmill-cli pages Book.123                          how many sheets it has\n"
    "  sheetmill-cli detect *.wk4                            which Lotus format each file is\n\n"
    "Exit status: 0 when every file succeeded, 1 when some failed, 2 for a usage error.";

// Copies any range of names into the list of strings that CLI::IsMember checks against. Iterators
// do not convert to strings, so the braces pick the vector's range constructor.
std::vector<std::string> ToStrings(auto names) {
  return {names.begin(), names.end()};
}

// The options are bound to these fields by reference and parsing writes straight into them, so the
// object has to outlive app.parse. convert and cat each have settings of their own, because cat
// presets its output folder; --list-encodings shares one flag.
struct Commands {
  ConvertSettings convert, cat;
  InspectSettings info, pages, detect;
  bool listEncodings = false;
  bool verbose = false;
};

// The help shows as default whatever `language` holds when this is called, so a preset must be
// made before the option is added.
void AddLanguageOption(CLI::App& command, std::string& language) {
  command
      .add_option("-l,--language", language,
                  "Language of the spreadsheet's own text, which decides how its characters "
                  "and its dates, numbers and currencies read")
      ->check(CLI::IsMember(ToStrings(kLanguageNames)))
      ->capture_default_str();
}

void AddFormattingOptions(CLI::App& convert, ConvertSettings& s) {
  // This looks at the folder while the options are being declared, before anything is parsed. Only
  // cat has "-" by then, so cat lacks the two options about target names, while `convert -o -`
  // still accepts them.
  if (s.outputFolder != "-") {
    convert.add_flag("-t,--time-suffix", s.timeSuffix,
                     "Add the time to each target name: Book_20130105_093000.txt");
    convert.add_flag("-x,--keep-extension", s.keepExtension,
                     "Keep the source's extension in each target name: Book.wk4.txt, so that "
                     "Book.wk1 and Book.wk4 of one folder both convert");
  }
  convert.add_option("-p,--page", s.page, "Convert only this sheet (1 is the first)")
      ->check(CLI::PositiveNumber);
  convert
      .add_option("-s,--separator", s.separator,
                  "Separate cells with this character, not \",\" (for CSV: an ASCII one)")
      ->check([](const std::string& value) {
        // A CLI11 check returns an empty string for a good value and the error text otherwise.
        // Length is counted in UTF-16 units, not bytes: "é" is two bytes of UTF-8 but one unit and
        // passes, a character above U+FFFF takes two units and is refused, and so is an empty
        // value.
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

// What both convert and cat write: the format, its encoding and language, and its layout.
void AddOutputOptions(CLI::App& command, ConvertSettings& s, bool& listEncodings) {
  command
      .add_option("-f,--format", s.format,
                  "text: the sheets' text; csv, tsv: one file per sheet (Book.csv, or "
                  "Book.<sheet>.csv for several), the grid from A1; json: one document per file "
                  "with every cell; jsonl: one JSON line per cell")
      ->check(CLI::IsMember({"text", "csv", "tsv", "json", "jsonl"}))
      ->capture_default_str();
  command
      .add_option("--values", s.values,
                  "CSV and TSV: each cell's displayed text (shown) or its stored value (stored: "
                  "numbers in full, ISO 8601 dates and times)")
      ->check(CLI::IsMember({"shown", "stored"}))
      ->capture_default_str();
  command.add_flag("--lf", s.lineFeeds, "CSV and TSV: end lines with LF, not CR LF");
  command.add_flag("--bom", s.byteOrderMark,
                   "CSV and TSV: start each file with the encoding's byte-order mark");
  command
      .add_option("-e,--encoding", s.encoding,
                  "Character encoding of text, CSV and TSV files (JSON is always UTF-8)")
      ->check(CLI::IsMember(ToStrings(AllEncodings())))
      ->capture_default_str();
  // Parsing only notes the flag; RunConvertCommand prints the list before it asks for paths, so
  // `convert --list-encodings` works with no file named.
  command.add_flag("--list-encodings", listEncodings, "List the encodings and stop");
  command.add_option("-b,--byte-order", s.byteOrder, "Byte order of UTF-16, UCS-2 and UCS-4")
      ->check(CLI::IsMember({"big", "little"}))
      ->capture_default_str();
  AddLanguageOption(command, s.language);
  AddFormattingOptions(command, s);
}

// Where the paths to convert come from, besides the command line.
void AddPathOptions(CLI::App& command, ConvertSettings& s) {
  // Not marked as required, because the paths may come from --files-from instead, or not be needed
  // for --list-encodings. RunConvertCommand makes that check after parsing.
  command.add_option("PATH", s.paths, "Lotus files, and folders whose Lotus files to convert");
  command.add_flag("-r,--recursive", s.recursive,
                   "Take the Lotus files of sub-folders too, keeping the sub-folders under -o");
  command.add_option("--files-from", s.filesFrom,
                     "Also convert the paths listed in this file, one a line (- for standard "
                     "input)");
  command.add_flag("-0,--null", s.nulSeparated,
                   "The --files-from list separates its paths with NUL (find -print0)");
}

void AddConvertCommand(CLI::App& app, Commands& c) {
  ConvertSettings& s = c.convert;
  CLI::App* convert = app.add_subcommand(
      "convert", "Convert Lotus files, or the Lotus files of folders, into text or data files");
  AddPathOptions(*convert, s);
  convert->add_option("-o,--output", s.outputFolder,
                      "Folder for the files (made if missing); - for standard output; "
                      "default: beside each source");
  AddOutputOptions(*convert, s, c.listEncodings);
  // The callback runs inside app.parse, long after this function has returned. That works because
  // `s` is itself a reference, so the capture leads to the settings in main's Commands and not to
  // a local.
  auto* overwrite = convert->add_flag_function(
      "--overwrite", [&s](int64_t) { s.existing = ExistingTargets::kOverwrite; },
      "Replace existing files without asking");
  auto* skip = convert->add_flag_function(
      "--skip-existing", [&s](int64_t) { s.existing = ExistingTargets::kSkip; },
      "Leave existing files alone and skip their sources "
      "(without either option: ask on a terminal, refuse otherwise)");
  // Both flags set the same field, so giving both is a usage error instead of one silently
  // overruling the other.
  overwrite->excludes(skip);
  convert->add_flag(
      "--json", s.json,
      "Print each file's outcome (converted, empty, failed, skipped) as a JSON array");
  convert->add_flag("--fsync", s.fsync,
                    "Make each file durable on the disk before it takes its name (slower)");
  convert->add_option("-j,--jobs", s.jobs, "Convert this many files at a time")
      ->check(CLI::Range(1, 64))
      ->capture_default_str();
}

void AddCatCommand(CLI::App& app, Commands& c) {
  ConvertSettings& s = c.cat;
  // Must come before AddOutputOptions, which leaves out the options for target names when it finds
  // "-" here. cat has no -o, so no argument can change the value afterwards.
  s.outputFolder = "-";
  CLI::App* cat = app.add_subcommand(
      "cat", "Write the text or data of Lotus files to standard output, one file after another");
  AddPathOptions(*cat, s);
  AddOutputOptions(*cat, s, c.listEncodings);
}

void AddInspectCommands(CLI::App& app, Commands& c) {
  CLI::App* info = app.add_subcommand("info", "Print the document properties of Lotus files");
  info->add_option("FILE", c.info.files, "Lotus files")->required();
  info->add_flag("--json", c.info.json, "Print them as a JSON array");
  AddLanguageOption(*info, c.info.language);

  CLI::App* pages = app.add_subcommand("pages", "Print how many sheets (pages) a Lotus file has");
  // The field is a list, which would accept any number of files; expected(1) holds it to one.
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
  // Blocks under 4 MiB now come from the heap, where a freed one can serve the next file, and
  // larger ones are still mapped on their own. Setting a threshold also stops glibc from adjusting
  // it as the program runs.
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  // The top of the heap goes back to the system only once more than 16 MiB of it lies free.
  mallopt(M_TRIM_THRESHOLD, 16 << 20);
#endif
}

// Serves both convert and cat; `name` is used only in messages. It makes the checks that need
// several options at once, and each failure returns before any conversion has begun.
int RunConvertCommand(const char* name, ConvertSettings& settings, Commands& c,
                      Console& console) {
  if (c.listEncodings) {
    for (auto encoding : AllEncodings())
      console.Result(encoding);
    return 0;
  }
  // The list is read before the test for missing paths further down, so that it may be the only
  // source of paths.
  if (!settings.filesFrom.empty() &&
      !ReadPathList(settings.filesFrom, settings.nulSeparated, settings.paths)) {
    std::cerr << name << ": cannot read the list " << Shown(settings.filesFrom) << "\n";
    return kExitUsage;
  }
  const std::string& separator = settings.separator;
  // The option's own check admits any single UTF-16 unit, but CSV needs a single byte. ";" passes;
  // "é" fails with two bytes, a tab (0x09) fails as a control character, and a quote would clash
  // with the quoting of fields.
  if (settings.format == "csv" && !separator.empty() &&
      (separator.size() != 1 || separator[0] < 0x20 || separator == "\"" || separator == "\x7F")) {
    std::cerr << name << ": a CSV separator is one ASCII character other than a quote\n";
    return kExitUsage;
  }
  if (settings.paths.empty()) {
    std::cerr << name << ": name at least one file or folder (see sheetmill-cli " << name
              << " --help)\n";
    return kExitUsage;
  }
  return RunConvert(settings, console);
}

// main requires exactly one subcommand, so whatever is not matched above the last line is detect.
// A new subcommand needs its own test before that line, or it would run as detect with no files.
int Dispatch(CLI::App& app, Commands& c, Console& console) {
  if (app.got_subcommand("convert")) return RunConvertCommand("convert", c.convert, c, console);
  if (app.got_subcommand("cat")) return RunConvertCommand("cat", c.cat, c, console);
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
  AddCatCommand(app, commands);
  AddInspectCommands(app, commands);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    // CLI11 reports a request for help as an exception that derives from ParseError. The help
    // handlers therefore have to stand before the general one, or --help would end with status 2.
    return app.exit(help);
  } catch (const CLI::CallForAllHelp& help) {
    return app.exit(help);
  } catch (const CLI::ParseError& error) {
    // Called for the message it prints; its return value, a CLI11 code that differs by kind of
    // error, is dropped for the one documented status.
    app.exit(error);
    return kExitUsage;
  }
  // The verbose flag has its value only after parsing. It is then copied to both conversion
  // settings, since the option belongs to the program and not to a subcommand.
  SetLogStream(commands.verbose ? stderr : nullptr);
  commands.convert.verbose = commands.cat.verbose = commands.verbose;
  RemoveTemporariesOnSignals();
  KeepFreedMemoryForReuse();
  Console console;
  ConsoleMessages messages(console);
  // Declared last so that it is destroyed first: the message service is uninstalled while
  // `messages` and the console it was built on still exist.
  ScopedMessageService installed(messages);
  return Dispatch(app, commands, console);
}
