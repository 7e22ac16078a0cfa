#include <cstring>

#include "context.h"
#include "sheetmill/status.h"
#include "text_output.h"

namespace gridquill {
namespace {

using namespace sheetmill;

constexpr const char* kLogTag = "123";

struct OwnedBuffer {
  uint8_t* FilterContext::*member;
  size_t size;
};

// CharsetCopy may place up to 16 bytes more than it was given.
constexpr OwnedBuffer kBuffers[] = {
    {&FilterContext::text, kTextBufferSize + 16},
    {&FilterContext::piece, kTextBufferSize},
    {&FilterContext::conversion, kConversionCapacity + 16},
    {&FilterContext::converterOutput, kConversionCapacity},
    {&FilterContext::window, kStreamWindowSize},
};

bool AllocateBuffers(FilterContext& context) {
  for (const auto& buffer : kBuffers) {
    context.*buffer.member = static_cast<uint8_t*>(MemAlloc(buffer.size));
    if (!(context.*buffer.member)) return false;
  }
  return true;
}

void FreeBuffers(FilterContext& context) {
  for (const auto& buffer : kBuffers) {
    MemFree(context.*buffer.member);
    context.*buffer.member = nullptr;
  }
}

void FreeStreamEntries(FilterContext& context) {
  for (uint16_t i = 0; i < context.entryCount; ++i) {
    for (BentoSegment* segment = context.entries[i].first; segment;) {
      BentoSegment* next = segment->next;
      MemFree(segment);
      segment = next;
    }
  }
  MemFree(context.entries);
  context.entries = nullptr;
  context.entryCount = context.entryCapacity = 0;
}

// Ends the output file: a final line end when something was written; a file that received
// nothing is removed.
int CloseOutputFile(FilterContext& context) {
  int status = context.sink.flush();
  if (FileLength(context.target) == 0) {
    if (FileClose(context.target) != 0 && status == kStatusOk) status = kStatusOtherError;
    FileDelete(context.targetPath);
  } else {
    int ended = WriteLineEnds(context, 1);
    int flushed = context.sink.flush();
    if (status == kStatusOk) status = ended != kStatusOk ? ended : flushed;
    if (FileClose(context.target) != 0 && status == kStatusOk) status = kStatusOtherError;
    Log(context, "Close Text File\n");
    if (!(context.state & kSomethingWritten)) FileDelete(context.targetPath);
  }
  context.target = nullptr;
  return status;
}

// What the converter is told for every piece of this call.
ConverterSettings SettingsFor(const ExtractOptions& options, const char* targetEncoding) {
  ConverterSettings settings{};
  settings.byteOrder = options.byteOrder;
  settings.enabled = 1;
  if (std::strcmp(targetEncoding, "ISO-8859-1") == 0) {  // unmappable characters become '?'
    settings.replacement = settings.replacementDoubleByte = '?';
  }
  settings.enabledToo = 1;
  settings.outputForm = OutputFormSelector(options.flags);
  return settings;
}

}  // namespace

int OpenFilterContext(FilterContext& context, const char* sourcePath, const ExtractOptions* options,
                      const LocaleInfo* locale, const char* outputPath) {
  context.options = options;
  context.localeCode = locale ? locale->localeCode : 0;
  std::memcpy(context.targetEncoding, options->encodingName, sizeof options->encodingName);
  context.converterSettings = SettingsFor(*options, context.targetEncoding);
  context.loopGuardOn = options->flags & kFlagLoopGuard;
  context.sink.limitTo(options);
  bool sinkNeeded = !context.cells;  // the cell export writes nothing
  if (!AllocateBuffers(context) || (sinkNeeded && !context.sink.allocate())) {
    CloseFilterContext(context);
    return kStatusNoMemory;
  }
  char logPath[kLogPathSize] = {};
  const char* logSource = outputPath ? outputPath : sourcePath;
  LogMakePath(logSource ? logSource : "", kLogTag, logPath);
  context.log = LogOpen(options->flags, logPath);
  Log(context, "Gridquill: extraction starts\n");
  context.source = sourcePath ? FileOpen(sourcePath, "rb") : nullptr;
  if (!context.source) {
    CloseFilterContext(context);
    return kStatusSourceCantOpen;
  }
  Log(context, "\nopened Appfile!\n");
  return kStatusOk;
}

int CloseFilterContext(FilterContext& context) {
  Log(context, "Free Memory in Close Function\n");
  FreeFormatMap(context.formats);
  FreeStreamEntries(context);
  if (context.source) {
    FileClose(context.source);
    context.source = nullptr;
    Log(context, "Close Source File\n");
  }
  int status = context.target ? CloseOutputFile(context) : context.sink.flush();
  context.sink.release();
  FreeBuffers(context);
  if (context.cells) context.cells->release();
  if (context.log) LogClose(context.options->flags, context.log);
  context.log = nullptr;
  return status;
}

}  // namespace gridquill
