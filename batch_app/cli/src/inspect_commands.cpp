/*
 * Answers questions about files: their properties, their page count and their format. Every
 * command starts from format detection, and the first two go on to the engine only when the format
 * is readable. Failures travel as status codes until the ReasonOf overloads turn them into words.
 * RunInfo and RunDetect carry on past a failed file and remember it in the exit status.
 */
#include "inspect_commands.h"

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "cell_export.h"
#include "json.h"
#include "sheetmill/engine/extraction_routines.h"
#include "sheetmill/engine/failure_reasons.h"
#include "sheetmill/engine/filtergate_binding.h"
#include "sheetmill/engine/lotus_detection.h"
#include "sheetmill/engine/messages.h"
#include "sheetmill/status.h"

namespace sheetmill::cli {
namespace {

namespace fs = std::filesystem;

// Why a file cannot be read, in the words the command line uses for every command.
std::string ReasonOf(const fs::path& file, int status) {
  std::error_code error;
  // Tested before the status, so a missing file is reported as such whatever detection made of it.
  // With the error code passed, exists returns false instead of throwing.
  if (!fs::exists(file, error)) return LoadMessageUtf8(MessageId::kCliNoSuchPath);
  if (status == kStatusCantDetectFile) return LoadMessageUtf8(MessageId::kCliNotLotus);
  return FailureReason(FailureFacts{status, 0, file, {}});
}

// The same, when detection found a Lotus format that no filter reads.
std::string ReasonOf(const fs::path& file, int status, const DetectedFormat& format) {
  // The status alone is not enough: if the format is readable, the refusal came from a later
  // engine call, and the general reason applies.
  if (status == kStatusNotSupported && format.status == kStatusOk && !format.readable) {
    return FormatMessageUtf8(MessageId::kCliUnreadableLotus, {format.name});
  }
  return ReasonOf(file, status);
}

// Finds a property by its byte offset, so the slot table has to match the layout of DocProperties.
// strnlen stops at the slot's size, which keeps a value without a terminating zero inside its
// field. The view points into `properties` and must not outlive it.
std::string_view SlotText(const DocProperties& properties, const DocPropertySlot& slot) {
  const char* text = reinterpret_cast<const char*>(&properties) + slot.offset;
  return std::string_view(text, strnlen(text, slot.size));
}

std::string PropertiesAsText(const fs::path& file, const DocProperties& properties) {
  std::string text = Shown(file) + "\n";
  for (const auto& slot : kDocPropertySlots) {
    std::string_view value = SlotText(properties, slot);
    // The same test as in PropertiesAsJson, so both forms list the same properties.
    if (slot.name.empty() || value.empty()) continue;
    text.append("  ").append(slot.name).append(": ").append(value).append("\n");
  }
  // Drops the last newline. The text cannot be empty here, because the file's own line comes
  // first.
  return text.substr(0, text.size() - 1);
}

std::string PropertiesAsJson(const fs::path& file, const std::string& format,
                             const DocProperties& properties) {
  std::string json = "{\"file\": " + JsonString(file.string()) +
                     ", \"format\": " + JsonString(format) + ", \"properties\": {";
  bool first = true;
  for (const auto& slot : kDocPropertySlots) {
    std::string_view value = SlotText(properties, slot);
    if (slot.name.empty() || value.empty()) continue;
    json += (first ? "" : ", ") + JsonString(slot.name) + ": " + JsonString(value);
    first = false;
  }
  return json + "}}";
}

std::string FailureAsJson(const fs::path& file, const std::string& reason) {
  return "{\"file\": " + JsonString(file.string()) + ", \"error\": " + JsonString(reason) + "}";
}

// The document's properties, or the status that kept them from being read.
int ReadProperties(const fs::path& file, const std::string& language, DetectedFormat& format,
                   DocProperties& properties) {
  // Filled before any return, so the caller can name the format even when the properties cannot be
  // read.
  format = DetectFileFormat(file);
  if (format.status != kStatusOk) return format.status;
  if (!format.readable) return kStatusNotSupported;
  ExtractOptions options = Utf8Options(language);
  return Filtergate().getPropertyV4(file.c_str(), &options, &properties);
}

}  // namespace

int RunInfo(const InspectSettings& settings, Console& console) {
  int exitStatus = 0;
  std::string json = "[";
  for (const auto& name : settings.files) {
    fs::path file(name);
    DetectedFormat format;
    // A new value-initialised struct for each file, so that no property carries over from the one
    // before.
    auto properties = std::make_unique<DocProperties>();
    int status = ReadProperties(file, settings.language, format, *properties);
    std::string reason = ReasonOf(file, status, format);
    if (status != kStatusOk) exitStatus = 1;
    if (settings.json) {
      json += (json.size() > 1 ? ",\n " : "") +
              (status == kStatusOk ? PropertiesAsJson(file, format.name, *properties)
                                   : FailureAsJson(file, reason));
    } else if (status == kStatusOk) {
      console.Result(PropertiesAsText(file, *properties));
    } else {
      console.Message(FormatMessageUtf8(MessageId::kCliFailed, {Shown(file), reason}));
    }
  }
  if (settings.json) console.Result(json + "]");
  return exitStatus;
}

int RunPages(const InspectSettings& settings, Console& console) {
  // The list must not be empty, or at(0) throws std::out_of_range; only the first name is used.
  fs::path file(settings.files.at(0));
  DetectedFormat format = DetectFileFormat(file);
  int status = format.status;
  // Gives an unreadable format the status by which ReasonOf recognises it and names the format.
  if (status == kStatusOk && !format.readable) status = kStatusNotSupported;
  auto job = std::make_unique<ConversionJob>();
  if (status == kStatusOk) {
    RunParameters parameters;
    parameters.encodingName = "UTF-8";
    parameters.languageName = settings.language;
    parameters.operation = kRoutinePageText;
    status = FillJob(parameters, file, *job);
    // Counting pages writes nothing; the target only has to be somewhere of our own.
    std::string folder = (fs::temp_directory_path() / "sheetmill-pages-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `folder` then holds the name of a new directory.
    if (status == kStatusOk && !::mkdtemp(folder.data())) status = kStatusTargetCantCreate;
    if (status == kStatusOk) {
      job->targetPath = (fs::path(folder) / "count.txt").string();
      status = RunRoutine(kRoutinePageText, job.get());
      std::error_code ignored;
      // Runs whether the routine succeeded or not, and an error in removing the folder leaves the
      // status alone. The count is read from the job, not from the file.
      fs::remove_all(folder, ignored);
    }
  }
  if (status == kStatusOk) {
    console.Result(std::to_string(job->pages));
    return 0;
  }
  console.Message(
      FormatMessageUtf8(MessageId::kCliFailed, {Shown(file), ReasonOf(file, status, format)}));
  return 1;
}

int RunDetect(const InspectSettings& settings, Console& console) {
  int exitStatus = 0;
  for (const auto& name : settings.files) {
    fs::path file(name);
    DetectedFormat format = DetectFileFormat(file);
    if (format.status != kStatusOk) {
      // Goes out as a result, unlike the failures of RunInfo, so every file has its line in the
      // same output.
      console.Result(Shown(file) + ": " + ReasonOf(file, format.status));
      exitStatus = 1;
      continue;
    }
    std::string line = Shown(file) + ": " + format.name;
    // A format that is known but unreadable is still an answer here: it gets a remark and leaves
    // the exit status alone, while RunInfo and RunPages fail on it.
    if (!format.readable) {
      line += " (" + FormatMessageUtf8(MessageId::kCliUnreadableLotus, {format.name}) + ")";
    }
    console.Result(line);
  }
  return exitStatus;
}

}  // namespace sheetmill::cli
