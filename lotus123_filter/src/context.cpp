/*
 * Sets up and winds down an export call. OpenFilterContext fills the context step by step and
 * returns at the first failure without undoing anything; FinishCall does the releasing and so has
 * to run after a failed opening too. One table of buffers drives both allocation and release,
 * which keeps the two in step.
 */
#include "context.h"

#include <cstring>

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

constexpr OwnedBuffer kBuffers[] = {
    {&FilterContext::text, kTextBufferSize + 16},
    {&FilterContext::piece, kTextBufferSize},
    {&FilterContext::conversion, kConversionCapacity},
    {&FilterContext::window, kStreamWindowSize},
};

bool AllocateBuffers(FilterContext& context) {
  // Stops at the first failure; the buffers already taken stay in the context, where FreeBuffers
  // finds them.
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
      // The link is read before the segment that holds it is freed.
      BentoSegment* next = segment->next;
      MemFree(segment);
      segment = next;
    }
  }
  MemFree(context.entries);
  context.entries = nullptr;
  context.entryCount = context.entryCapacity = 0;
}

// A text that reached its file ends with a line end; a file that holds nothing gets none.
int EndTargetText(FilterContext& context) {
  // Flushing first moves the gathered bytes to the target, so that they count when it is asked
  // whether it holds any.
  int status = context.sink.flush();
  if (status == kStatusOk && context.call.targetHoldsBytes()) status = WriteLineEnds(context, 1);
  return status;
}

}  // namespace

int OpenFilterContext(FilterContext& context, const char* sourcePath, const char* logDocument) {
  context.call.openLog(context.flags, logDocument ? logDocument : "", kLogTag, kCallLines);
  context.sink.limitTo(context.options);
  if (context.streaming) context.sink.toStream(context.stream);
  bool sinkNeeded = !context.cells;  // the cell export writes nothing
  if (!AllocateBuffers(context) || (sinkNeeded && !context.sink.allocate())) {
    return kStatusNoMemory;
  }
  int status = OpenConverter(context);
  if (status != kStatusOk) return status;
  return sourcePath ? context.call.openSource(sourcePath) : kStatusSourceCantOpen;
}

int FinishCall(FilterContext& context, int status) {
  Log(context, "Free Memory in Close Function\n");
  FreeFormatMap(context.formats);
  FreeStreamEntries(context);
  // The last line end is written while the sink and the text buffers still exist, so this step
  // stays ahead of their release below.
  status = lotus::StatusAfterEnding(status, EndTargetText(context));
  status = context.call.finish(status, context.sink, context.written, kCallLines);
  context.sink.release();
  FreeBuffers(context);
  if (context.cells) context.cells->release();
  return status;
}

}  // namespace gridquill
