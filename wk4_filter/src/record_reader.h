// The record loop shared by the text and page exports: the stream is read window by window,
// cut into records, and each record is handed to the handler its type names.
#pragma once

#include "context.h"

namespace ledgerline {

// Opens the window on the stream and runs the loop to the end of the stream. With
// context.pageSheet >= 0 only that sheet is written. 0 at the end of the stream; 3002 when the
// stream is damaged or ends early, 3001 for a password-protected document, 3006 when a loop
// guard fires, or the status of the first write that failed.
int RunRecordLoop(FilterContext& context);

}  // namespace ledgerline
