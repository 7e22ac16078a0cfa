/*
 * Shows the message box for a status code and stays silent when the code has no message.
 */
#include "sheetmill/engine/extraction_routines.h"
#include "sheetmill/engine/message_service.h"

namespace sheetmill {

void ReportStatus(int status) {
  if (!HasStatusMessage(status)) return;
  ShowMessage(nullptr, StatusMessage(status), MessageId::kCaptionWrong, MessageStyle::kOk);
}

}  // namespace sheetmill
