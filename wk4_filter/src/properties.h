// The document information a WK4 file keeps in its container (title, author, dates, revision
// values), converted to the target encoding into the caller's property record.
#pragma once

#include "container.h"
#include "context.h"
#include "lotus_common/doc_info.h"

namespace ledgerline {

class DocPropertiesReader : public DocInfoSink {
 public:
  DocPropertiesReader(FilterContext& context, DocProperties& properties)
      : context_(context), properties_(properties) {}
  int onDocInfo(CbFile* file, std::string_view name, const lotus::ValueSegment& value) override;
  // Revisions and editing time from the worksheet header when the container had none.
  int fillFromHeader();

 private:
  int storeText(const lotus::DocInfoLabel& label, size_t payloadLength);
  int storeGenerated(const lotus::DocInfoLabel& label, const char* text);
  int storeConverted(const lotus::DocInfoLabel& label);

  FilterContext& context_;
  DocProperties& properties_;
};

}  // namespace ledgerline
