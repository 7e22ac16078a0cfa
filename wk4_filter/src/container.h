// Finding the worksheet stream of a document. WK4 documents keep it in a Bento container: the
// table of contents is walked twice, the first time for the names of types and properties, the
// second time for the values that carry those names. Plain WK3 documents of 1-2-3 Release 3
// have no container: the whole file is the stream.
#pragma once

#include <string_view>

#include "context.h"
#include "lotus_common/bento_toc.h"

namespace ledgerline {

// Receives the document-information values of the second walk.
class DocInfoSink {
 public:
  virtual ~DocInfoSink() = default;
  // `name` is the property name after "Doc Info ".
  virtual int onDocInfo(CbFile* file, std::string_view name, const lotus::ValueSegment& value) = 0;
};

// Fills context.segments with the worksheet stream (whole-document and page calls), or hands
// the document information to the sink (properties calls). 3002 for a damaged container,
// 12 when memory runs out, 3006 when the loop guard fires.
int ReadContainer(FilterContext& context, DocInfoSink* properties);

// True when the stream is the whole file rather than a container value.
bool IsWholeFileStream(const FilterContext& context);

}  // namespace ledgerline
