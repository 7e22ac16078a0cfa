/*
 * Fills the caller's property record from named values in the file's container, with the worksheet
 * header as a fallback. Each value arrives at onDocInfo, which looks its name up in kLabels, reads
 * the payload into the context's record buffer and turns dates, minutes and counts into text.
 * Everything then passes through ConvertChunk and is cut to fit its field. fillFromHeader must run
 * after the container's values have been delivered, because it decides by which fields are still
 * empty.
 */
#include "properties.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "date_format.h"
#include "lotus_common/byte_reader.h"
#include "lotus_common/doc_info.h"
#include "sheetmill/status.h"
#include "text_output.h"

namespace ledgerline {

using sheetmill::kStatusInvalidLotusFile;
using sheetmill::kStatusOk;

namespace {

// The header keeps the count as two bytes at this offset from the start of the source.
constexpr int64_t kHeaderRevisionsOffset = 16;

using lotus::DocInfoKind;
// Names are matched as they stand in the container, and the kind decides how the payload is read.
// fillFromHeader looks up two of these entries by name as well.
constexpr lotus::DocInfoLabel kLabels[] = {
    {"Title", DocInfoKind::kText, LOTUS_DOC_INFO_SLOT(title)},
    {"Author", DocInfoKind::kText, LOTUS_DOC_INFO_SLOT(author)},
    {"Keywords", DocInfoKind::kText, LOTUS_DOC_INFO_SLOT(keywords)},
    {"Subject", DocInfoKind::kText, LOTUS_DOC_INFO_SLOT(subject)},
    {"Comments", DocInfoKind::kText, LOTUS_DOC_INFO_SLOT(comments)},
    {"Revisions", DocInfoKind::kText, LOTUS_DOC_INFO_SLOT(revisions)},
    {"Last Revisor", DocInfoKind::kText, LOTUS_DOC_INFO_SLOT(lastRevisor)},
    {"Creation Date", DocInfoKind::kDateTime, LOTUS_DOC_INFO_SLOT(creationDate)},
    {"Last Revision Date", DocInfoKind::kDateTime, LOTUS_DOC_INFO_SLOT(lastRevisionDate)},
    {"Editing Time", DocInfoKind::kMinutes, LOTUS_DOC_INFO_SLOT(editingTime)},
    {"Revisions Count", DocInfoKind::kCount, LOTUS_DOC_INFO_SLOT(revisionsCount)},
};

using lotus::U16At;
using lotus::U32At;

// "2000/01/01 13:05", or "01/01/2000 13:05" in the Western locale; empty for serials 0 and 1.
void DateTimeText(const uint8_t* payload, uint16_t localeCode, char* out, size_t size) {
  out[0] = '\0';
  // The day serial is the first 16-bit word; hour and minute are the words at offsets 4 and 6.
  int serial = U16At(payload);
  // The text stays empty, and storeGenerated then leaves the property untouched.
  if (serial <= 1) return;
  CalendarDate date = DateOfSerial(serial);
  int hour = U16At(payload + 4), minute = U16At(payload + 6);
  if (localeCode == sheetmill::kLocaleWestern) {
    std::snprintf(out, size, "%02i/%02i/%04i %02i:%02i", date.month, date.day, date.year, hour,
                  minute);
  } else {
    std::snprintf(out, size, "%04i/%02i/%02i %02i:%02i", date.year, date.month, date.day, hour,
                  minute);
  }
}

// Below an hour only minutes are given. The words never change for number: 125 gives "2 hours 5
// minutes" and 60 gives "1 hours 0 minutes".
void MinutesText(int minutes, char* out, size_t size) {
  if (minutes < 60) {
    std::snprintf(out, size, "%i %s", minutes, "minutes");
  } else {
    std::snprintf(out, size, "%i %s %i %s", minutes / 60, "hours", minutes % 60, "minutes");
  }
}

}  // namespace

// The converted text is cut at a character boundary of the target encoding.
int DocPropertiesReader::storeConverted(const lotus::DocInfoLabel& label) {
  // One byte of the field is kept back from the text, hence size - 1.
  size_t length = TruncateOutput(context_.converted, context_.convertedLength,
                                 int64_t(label.size - 1), context_.options);
  lotus::StoreDocInfo(properties_, label, context_.converted, length);
  return kStatusOk;
}

// Converts text that came from the file. The payload is still in context_.record, where onDocInfo
// read it, and moves to context_.text, the input of ConvertChunk.
int DocPropertiesReader::storeText(const lotus::DocInfoLabel& label, size_t payloadLength) {
  if (payloadLength == 0) return kStatusOk;
  std::memcpy(context_.text, context_.record, payloadLength);
  context_.textLength = payloadLength;
  context_.chunkIsText = true;
  int status = ConvertChunk(context_, true);
  // Cleared before the status is looked at, so a failed conversion does not leave the flag set for
  // later chunks.
  context_.chunkIsText = false;
  return status == kStatusOk ? storeConverted(label) : status;
}

// Converts text made here, which is plain ASCII, and so leaves chunkIsText alone. It still goes
// through ConvertChunk because the property must be in the target encoding. An empty text stores
// nothing.
int DocPropertiesReader::storeGenerated(const lotus::DocInfoLabel& label, const char* text) {
  if (!*text) return kStatusOk;
  context_.textLength = std::strlen(text);
  std::memcpy(context_.text, text, context_.textLength);
  int status = ConvertChunk(context_, true);
  return status == kStatusOk ? storeConverted(label) : status;
}

int DocPropertiesReader::onDocInfo(CbFile* file, std::string_view name,
                                   const lotus::ValueSegment& value) {
  // Values too short for their header and names missing from kLabels are skipped with an OK
  // status; only failures to read or convert are reported.
  if (value.length < lotus::kDocInfoValueHeader) return kStatusOk;
  const lotus::DocInfoLabel* label = lotus::FindDocInfoLabel(kLabels, name);
  if (!label) return kStatusOk;
  size_t length = 0;
  // The record buffer is borrowed for the payload, so whatever record it held is lost.
  int status = lotus::ReadDocInfoValue(file, value, context_.record, kMaxRecordData, length);
  if (status != kStatusOk) return status;
  char text[64] = "";
  switch (label->kind) {
    case DocInfoKind::kText:
      return storeText(*label, length);
    case DocInfoKind::kDateTime:
      DateTimeText(context_.record, context_.localeCode, text, sizeof text);
      break;
    case DocInfoKind::kMinutes:
      MinutesText(U16At(context_.record), text, sizeof text);
      break;
    case DocInfoKind::kCount:
      // The count comes as two or four bytes, and the payload length tells which.
      std::snprintf(text, sizeof text, "%u",
                    length == 2 ? U16At(context_.record) : U32At(context_.record));
      break;
    case DocInfoKind::kDate:  // a kind of the .123 format
      break;
  }
  return storeGenerated(*label, text);
}

int DocPropertiesReader::fillFromHeader() {
  // A count from the container ends the matter: the header is not read, and an empty editing time
  // stays empty.
  if (properties_.revisionsCount[0] != '\0') return kStatusOk;
  uint8_t revisions[2];
  if (FileSeek(context_.call.source(), kHeaderRevisionsOffset, 0) != 0 ||
      FileRead(revisions, 1, 2, context_.call.source()) != 2) {
    return kStatusOk;  // a header too short to hold the count has none to give
  }
  char text[16];
  std::snprintf(text, sizeof text, "%i", U16At(revisions));
  // The lookup is dereferenced without a test, which holds only as long as kLabels has entries
  // under these exact names.
  int status = storeGenerated(*lotus::FindDocInfoLabel(kLabels, "Revisions Count"), text);
  // A container may give an editing time without a count, and that value must not be overwritten.
  if (status != kStatusOk || properties_.editingTime[0] != '\0') return status;
  return storeGenerated(*lotus::FindDocInfoLabel(kLabels, "Editing Time"), "0 minutes");
}

}  // namespace ledgerline
