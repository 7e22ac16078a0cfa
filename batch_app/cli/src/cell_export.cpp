/*
 * Turns the cells of one source into CSV, TSV, JSON or JSON lines. The engine walks the source and
 * calls back for each event; the callback hands it to a sink, which formats it and writes to
 * outputs that have no final names yet. The order matters: the walk ends, the sink finishes, the
 * outputs are closed, and only then are they published. A failure at an earlier step returns
 * before publication. CSV sheets wait in their own spools until the sink finishes, while the JSON
 * forms open their output before the walk.
 */
#include "cell_export.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

#include "byte_output.h"
#include "cell_values.h"
#include "csv_sheet.h"
#include "sheetmill/engine/filtergate_binding.h"
#include "sheetmill/status.h"

namespace sheetmill::cli {
namespace {

namespace fs = std::filesystem;

constexpr size_t kSheetNameLimit = 100;  // bytes of a sheet's name in a file name

// The files of one source (or standard output), each encoded as the format asks, kept without
// names until all of them can be published.
class Outputs {
 public:
  Outputs(bool toStandardOutput, const TextEncoder& encoder)
      : toStandardOutput_(toStandardOutput), encoder_(encoder) {}

  // The output for the file at path; null when it cannot be made (CreateError says why).
  // Everything bound for standard output shares one spool.
  ByteOutput* Open(const fs::path& path) {
    if (toStandardOutput_) {
      if (!spool_.Usable()) {
        createError_ = errno;
        return nullptr;
      }
      // One encoder serves the whole spool, so the byte-order mark comes once even when several
      // sheets follow each other.
      if (!spoolEncoded_) spoolEncoded_ = std::make_unique<EncodedOutput>(spool_, encoder_);
      return spoolEncoded_.get();
    }
    auto file = std::make_unique<File>(path);
    int error = file->target.Create(path);
    if (error == 0) error = file->output.Open(file->target.WritePath());
    if (error != 0) {
      createError_ = error;
      return nullptr;
    }
    file->encoded = std::make_unique<EncodedOutput>(file->output, encoder_);
    // The files are held by pointer because the encoder refers to file->output and callers keep
    // the returned pointer; both must stay valid when the vector grows.
    files_.push_back(std::move(file));
    return files_.back()->encoded.get();
  }

  int CreateError() const { return createError_; }
  // A file counts as soon as it is opened, even with no bytes in it, whereas the spool counts by
  // its size.
  bool Empty() { return toStandardOutput_ ? spool_.Size() <= 0 : files_.empty(); }
  size_t Count() const { return files_.size(); }

  // Flushes and closes every file: 0, or the errno of the first failure.
  int Close() {
    if (toStandardOutput_) return spool_.Size() >= 0 ? 0 : EIO;
    int first = 0;
    for (auto& file : files_) {
      // The loop goes on after an error so that each file gets closed, but the first error is the
      // one reported.
      int error = file->output.Close();
      if (first == 0) first = error;
    }
    return first;
  }

  // Publishes every file, or none when one of their names is taken and may not be replaced.
  Publication Publish(const PublishChoices& choices, int& error) {
    error = 0;
    if (toStandardOutput_) {
      error = spool_.CopyTo(stdout);
      return error == 0 ? Publication::kPublished : Publication::kFailed;
    }
    // All names are checked before the first file is published, so a name found taken here stops
    // the book while none of its files has been published. symlink_status does not follow links,
    // so a link that leads nowhere also counts as taken.
    for (const auto& file : files_) {
      std::error_code ignored;
      if (!choices.replace && fs::exists(fs::symlink_status(file->path, ignored)))
        return Publication::kExists;
    }
    // Stays kEmpty unless at least one file is really published.
    Publication result = Publication::kEmpty;
    for (auto& file : files_) {
      Publication published = file->target.Publish(choices, error);
      if (published == Publication::kFailed || published == Publication::kExists) return published;
      if (published == Publication::kPublished) result = published;
    }
    return result;
  }

 private:
  // Members are destroyed in reverse order: the encoder goes before the output it refers to, and
  // the output closes its file before the target goes.
  struct File {
    explicit File(fs::path p) : path(std::move(p)) {}
    fs::path path;
    TargetFile target;
    FileOutput output;
    std::unique_ptr<EncodedOutput> encoded;
  };

  bool toStandardOutput_;
  TextEncoder encoder_;
  SpooledOutput spool_;
  std::unique_ptr<EncodedOutput> spoolEncoded_;
  std::vector<std::unique_ptr<File>> files_;
  int createError_ = 0;
};

// Take gets the events during the walk; Finish is called once, and only after a walk that ended
// without an error.
class CellSink {
 public:
  virtual ~CellSink() = default;
  // False when a write failed: the walk stops.
  virtual bool Take(const CellEvent& event) = 0;
  // Writes what waited for the walk's end; false when a write failed.
  virtual bool Finish() = 0;
};

// The sheets of a CSV or TSV book, each spooled until the walk ends: only then is it known
// whether the book has one sheet (Book.csv) or several (Book.<sheet>.csv).
class CsvBook final : public CellSink {
 public:
  CsvBook(const CellExportChoices& choices, Outputs& outputs, fs::path target)
      : choices_(choices), outputs_(outputs), target_(std::move(target)) {}

  bool Take(const CellEvent& event) override {
    // Notes, text boxes and other events have no place in a CSV file. A sheet event still makes an
    // entry, though a sheet without cells gets no file in the end.
    if (event.event != kCellEventSheet && event.event != kCellEventCell) return true;
    Sheet& sheet = SheetOf(event);
    if (event.event == kCellEventSheet) return true;
    if (!choices_.storedValues) {
      std::string_view shown = event.shown ? std::string_view(event.shown, event.shownLength)
                                           : std::string_view();
      return sheet.cells->Add(event.row, event.column, shown);
    }
    // The string is reused from cell to cell, which keeps its memory and saves an allocation for
    // each.
    stored_.clear();
    AppendStoredText(event, stored_);
    return sheet.cells->Add(event.row, event.column, stored_);
  }

  // The filled sheets are counted first because the count decides the names. With the target
  // Book.csv, filled sheets Jan and Feb give Book.Jan.csv and Book.Feb.csv; if only Jan has cells,
  // it goes to Book.csv itself. Empty sheets are skipped and use up no name.
  bool Finish() override {
    size_t written = 0;
    for (auto& [index, sheet] : sheets_)
      written += sheet.cells->Empty() ? 0 : 1;
    std::set<std::string> taken;
    for (auto& [index, sheet] : sheets_) {
      if (sheet.cells->Empty()) continue;
      fs::path path = written == 1 ? target_ : SheetTargetOf(target_, UniqueName(sheet, taken));
      ByteOutput* output = outputs_.Open(path);
      if (!output || !sheet.cells->WriteTo(*output)) return false;
    }
    return true;
  }

 private:
  struct Sheet {
    int index;
    std::string name;
    std::unique_ptr<CsvSheet> cells;
  };

  // The sheet of the last event is asked for again and again: it is looked up only when the
  // walk moves to another.
  Sheet& SheetOf(const CellEvent& event) {
    if (current_ && current_->index == event.sheet) return *current_;
    if (current_) current_->cells->Park();
    auto found = sheets_.find(event.sheet);
    if (found != sheets_.end()) return *(current_ = &found->second);
    // For TSV the tab wins over a separator the user chose; for CSV a zero means none was chosen.
    char separator = choices_.format == CellFormat::kTsv ? '\t'
                     : choices_.separator != 0         ? choices_.separator
                                                       : ',';
    Sheet sheet{event.sheet, event.sheetName ? event.sheetName : "",
                std::make_unique<CsvSheet>(separator, choices_.lineEnd)};
    // A map never moves its entries when it grows, so current_ stays valid as sheets are added.
    return *(current_ = &sheets_.emplace(event.sheet, std::move(sheet)).first->second);
  }

  // Two sheets whose safe names meet (or differ only in case) get numbered.
  static std::string UniqueName(const Sheet& sheet, std::set<std::string>& taken) {
    // "Q1/Q2" and "q1_q2" become the safe names "Q1_Q2" and "q1_q2", which are equal once folded,
    // so the second is named "q1_q2-2". The numbered name is checked against the set too, in case
    // another sheet already has it.
    std::string safe = SafeSheetName(sheet.name, sheet.index);
    std::string name = safe;
    for (int n = 2; !taken.insert(Folded(name)).second; ++n)
      name = safe + "-" + std::to_string(n);
    return name;
  }

  // Used for comparing only; the file name keeps its case. The cast is needed because tolower is
  // undefined for negative values, which bytes above 0x7F can be.
  static std::string Folded(std::string name) {
    for (char& c : name)
      c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
  }

  const CellExportChoices& choices_;
  Outputs& outputs_;
  fs::path target_;
  std::map<int, Sheet> sheets_;  // by index: a sheet the walk comes back to is still open
  Sheet* current_ = nullptr;
  std::string stored_;  // the stored value of the cell in hand, as text
};

class JsonDocumentSink final : public CellSink {
 public:
  JsonDocumentSink(ByteOutput& output, const SourceFacts& facts) : document_(output, facts) {}
  bool Take(const CellEvent& event) override { return document_.Take(event); }
  bool Finish() override { return document_.Finish(); }

 private:
  JsonCellDocument document_;
};

class JsonLinesSink final : public CellSink {
 public:
  JsonLinesSink(ByteOutput& output, const std::string& file) : lines_(output, file) {}
  bool Take(const CellEvent& event) override { return lines_.Take(event); }
  bool Finish() override { return lines_.Flush(); }

 private:
  JsonCellLines lines_;
};

// Passed through the engine's untyped context pointer. The flag lets ExportCells tell a failed
// write from a source that could not be read.
struct WalkState {
  CellSink* sink;
  bool failed = false;
};

int ReceiveCell(const CellEvent* event, void* context) {
  auto* state = static_cast<WalkState*>(context);
  // Once a write has failed the sink gets no further event, and the result 1 asks the walk to
  // stop.
  if (!state->failed && !state->sink->Take(*event)) state->failed = true;
  return state->failed ? 1 : 0;
}

bool IsCsv(CellFormat format) {
  return format == CellFormat::kCsv || format == CellFormat::kTsv;
}

// JSON is UTF-8 whatever the choices; CSV and TSV take the encoding and mark asked for.
TextEncoder EncoderFor(const CellExportChoices& choices) {
  TextEncoder encoder;
  if (IsCsv(choices.format)) {
    encoder.Open(choices.encoding, choices.bigEndian, choices.byteOrderMark);
  } else {
    encoder.Open("UTF-8", true, false);
  }
  return encoder;
}

// Null only for the JSON forms, whose output is opened here; a CSV book opens its outputs in
// Finish, so its creation errors come later.
std::unique_ptr<CellSink> MakeSink(const CellExportChoices& choices, Outputs& outputs,
                                   const fs::path& target, const SourceFacts& facts) {
  if (IsCsv(choices.format)) return std::make_unique<CsvBook>(choices, outputs, target);
  ByteOutput* output = outputs.Open(target);
  if (!output) return nullptr;
  if (choices.format == CellFormat::kJson)
    return std::make_unique<JsonDocumentSink>(*output, facts);
  return std::make_unique<JsonLinesSink>(*output, facts.file);
}

FileResult Failed(int status, int systemError, const fs::path& target) {
  std::error_code ignored;
  // Tells the caller whether something already stands under the target's name; standard output has
  // no name to look up.
  bool older = !target.empty() && fs::exists(fs::symlink_status(target, ignored));
  return FileResult{FileOutcome::kFailed, status, systemError, older, 0};
}

FileResult WriteFailed(Outputs& outputs, const fs::path& target) {
  // Closing brings back the error a file remembered from its failed write. When there is none, as
  // when the encoder failed, EIO stands in so that the failure does not carry a zero.
  int error = outputs.Close();
  return Failed(kStatusCantWrite, error != 0 ? error : EIO, target);
}

FileResult Published(Outputs& outputs, const PublishChoices& publish, const fs::path& target) {
  // Closing flushes the last buffered bytes, so a disk that fills up at this point is noticed
  // before any file takes its name.
  if (int error = outputs.Close(); error != 0) return Failed(kStatusCantWrite, error, target);
  if (outputs.Empty()) return FileResult{FileOutcome::kEmpty, kStatusOk, 0, false, 0};
  int error = 0;
  switch (outputs.Publish(publish, error)) {
    case Publication::kPublished:
      return FileResult{FileOutcome::kConverted, kStatusOk, 0, false, kStatusOk};
    case Publication::kEmpty:
      return FileResult{FileOutcome::kEmpty, kStatusOk, 0, false, kStatusOk};
    case Publication::kExists:
      return FileResult{FileOutcome::kTargetExists, kStatusOk, 0, true, kStatusOk};
    case Publication::kFailed:
      break;
  }
  return Failed(kStatusCantWrite, error, target);
}

}  // namespace

std::string_view CellFormatExtension(CellFormat format) {
  switch (format) {
    case CellFormat::kCsv:
      return "csv";
    case CellFormat::kTsv:
      return "tsv";
    case CellFormat::kJson:
      return "json";
    case CellFormat::kJsonLines:
      return "jsonl";
  }
  return "csv";
}

// Only the last extension is split off: "Book.2024.csv" with the sheet "Jan" gives
// "Book.2024.Jan.csv".
fs::path SheetTargetOf(const fs::path& target, std::string_view safe) {
  fs::path name = target.stem();
  name += ".";
  name += std::string(safe);
  name += target.extension();
  return target.parent_path() / name;
}

std::string SafeSheetName(std::string_view name, int sheet) {
  // A long name is cut before a character, never inside one.
  size_t end = std::min(name.size(), kSheetNameLimit);
  // Bytes of the form 10xxxxxx continue a UTF-8 character. If a two-byte character fills bytes 99
  // and 100, the cut at 100 moves back to 99 and the whole character is left out.
  while (end > 0 && end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
    --end;
  std::string safe;
  for (char c : name.substr(0, end)) {
    // The cast keeps bytes above 0x7F from counting as negative and so as control characters. A
    // zero byte is refused by the first test, before strchr could match it with its own
    // terminator.
    bool refused = static_cast<unsigned char>(c) < 0x20 || c == 0x7F ||
                   std::strchr("/\\:*?\"<>|", c) != nullptr;
    safe += refused ? '_' : c;
  }
  // Runs after the cut, which may itself leave a space or dot at the end. A name of dots alone
  // ends up empty and becomes "Sheet3" for sheet index 2.
  while (!safe.empty() && (safe.back() == ' ' || safe.back() == '.'))
    safe.pop_back();
  if (!safe.empty() && safe.front() == '.') safe.front() = '_';
  return safe.empty() ? "Sheet" + std::to_string(sheet + 1) : safe;
}

CellExportOutcome ExportCells(const CellExportChoices& choices, const fs::path& source,
                              const fs::path& target, const SourceFacts& facts,
                              const PublishChoices& publish) {
  CellExportOutcome outcome{{}, target};
  Outputs outputs(target.empty(), EncoderFor(choices));
  std::unique_ptr<CellSink> sink = MakeSink(choices, outputs, target, facts);
  if (!sink) {
    outcome.result = Failed(kStatusTargetCantCreate, outputs.CreateError(), target);
    return outcome;
  }
  ExtractOptions options = Utf8Options(choices.language);
  WalkState state{sink.get()};
  int status = Filtergate().getCellsV4(source.c_str(), &options, choices.page, ReceiveCell, &state);
  // Tested before the status, because a walk stopped by the callback may also return an error, and
  // the failed write is the real cause.
  if (state.failed) {
    outcome.result = WriteFailed(outputs, target);
  } else if (status != kStatusOk) {
    outcome.result = Failed(status, 0, target);
    outcome.result.routineStatus = status;
  } else if (!sink->Finish()) {
    // Finish can fail in two ways: a CSV file could not be created, which leaves a creation error
    // behind, or a write failed.
    outcome.result = outputs.CreateError() != 0
                         ? Failed(kStatusTargetCantCreate, outputs.CreateError(), target)
                         : WriteFailed(outputs, target);
  } else {
    // Only a CSV or TSV book written to files can have more than one; for standard output the
    // count stays 0.
    if (outputs.Count() > 1) outcome.shownTarget = SheetTargetOf(target, "*");
    outcome.result = Published(outputs, publish, target);
  }
  return outcome;
}

ExtractOptions Utf8Options(const std::string& language) {
  ExtractOptions options{};
  // The options start zeroed and at most size - 1 bytes are copied, so the names stay terminated;
  // a longer one is cut.
  std::strncpy(options.encodingName, "UTF-8", sizeof options.encodingName - 1);
  std::strncpy(options.languageName, language.c_str(), sizeof options.languageName - 1);
  options.flags = kFlagOutputForm1;
  return options;
}

SourceFacts FactsOf(const fs::path& source, const std::string& formatName,
                    const std::string& language) {
  SourceFacts facts{source.string(), formatName, {}};
  ExtractOptions options = Utf8Options(language);
  auto properties = std::make_unique<DocProperties>();
  // Unreadable properties are no error: the facts then hold just the name and the format.
  if (Filtergate().getPropertyV4(source.c_str(), &options, properties.get()) != kStatusOk)
    return facts;
  for (const auto& slot : kDocPropertySlots) {
    const char* text = reinterpret_cast<const char*>(properties.get()) + slot.offset;
    // The length is bounded by the slot, so a text that fills it without a terminator is not read
    // past its end.
    std::string value(text, strnlen(text, slot.size));
    if (!slot.name.empty() && !value.empty()) facts.properties.emplace_back(slot.name, value);
  }
  return facts;
}

}  // namespace sheetmill::cli
