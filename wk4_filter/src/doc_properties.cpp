/*
 * Collects document information into the fixed-size text fields of DocProperties. The container
 * walk hands over one named value at a time; the name picks a slot, the payload is read into the
 * record buffer, turned into text where it is a number or date, converted to the target character
 * set and stored. After the walk, fillFromHeader supplies what the container did not give. It
 * recognises a missing value by an empty field, so the structure must be zeroed before the walk
 * starts.
 */
#include "doc_properties.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "date_time_format.h"
#include "lotus_common/byte_reader.h"
#include "sheetmill/status.h"
#include "text_writer.h"

namespace ledgerline {

using sheetmill::kStatusInvalidLotusFile;
using sheetmill::kStatusOk;

namespace {

constexpr uint32_t kSkippedBytes = 4;  // every value starts with 4 bytes the reader skips
constexpr int64_t kHeaderRevisionsOffset = 16;

enum class Payload { kText, kDateTime, kMinutes, kCount };

// Ties a property name to its payload type and to the byte offset and size of its field, so one
// code path can fill whichever field matches. The size includes the terminator.
struct Slot {
  std::string_view name;
  Payload payload;
  size_t offset;
  size_t size;
};

#define SLOT(field) offsetof(DocProperties, field), sizeof(DocProperties::field)
constexpr Slot kSlots[] = {
    {"Title", Payload::kText, SLOT(title)},
    {"Author", Payload::kText, SLOT(author)},
    {"Keywords", Payload::kText, SLOT(keywords)},
    {"Subject", Payload::kText, SLOT(subject)},
    {"Comments", Payload::kText, SLOT(comments)},
    {"Revisions", Payload::kText, SLOT(revisions)},
    {"Last Revisor", Payload::kText, SLOT(lastRevisor)},
    {"Creation Date", Payload::kDateTime, SLOT(creationDate)},
    {"Last Revision Date", Payload::kDateTime, SLOT(lastRevisionDate)},
    {"Editing Time", Payload::kMinutes, SLOT(editingTime)},
    {"Revisions Count", Payload::kCount, SLOT(revisionsCount)},
};
#undef SLOT

using lotus::U16At;
using lotus::U32At;

// "2000/01/01 13:05", or "01/01/2000 13:05" in the Western locale; empty for serials 0 and 1.
void DateTimeText(const uint8_t* payload, uint16_t localeCode, char* out, size_t size) {
  out[0] = '\0';
  // The day number is at byte 0, the hour at 4 and the minute at 6. A payload that stops after the
  // day reads 00:00 from the zeros placed behind it.
  int serial = U16At(payload);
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

void MinutesText(int minutes, char* out, size_t size) {
  if (minutes < 60) {
    std::snprintf(out, size, "%i %s", minutes, "minutes");
  } else {
    // 125 minutes gives "2 hours 5 minutes".
    std::snprintf(out, size, "%i %s %i %s", minutes / 60, "hours", minutes % 60, "minutes");
  }
}

}  // namespace

int DocPropertiesReader::storeConverted(char* slot, size_t size) {
  size_t length = TruncateOutput(context_.converted, context_.convertedLength, int64_t(size - 1),
                                 context_.options);
  // The length is capped again so that the terminator fits in the slot whatever the truncation
  // returned.
  length = std::min(length, size - 1);
  std::memcpy(slot, context_.converted, length);
  slot[length] = '\0';
  return kStatusOk;
}

// The payload goes through the shared text buffer, which has room because the caller caps it at
// kMaxRecordData. An empty payload leaves the slot untouched.
int DocPropertiesReader::storeText(char* slot, size_t size, size_t payloadLength) {
  if (payloadLength == 0) return kStatusOk;
  std::memcpy(context_.text, context_.record, payloadLength);
  context_.textLength = payloadLength;
  context_.chunkIsText = true;
  int status = ConvertChunk(context_, true);
  // Cleared before the status is looked at, so a failed conversion does not leave later generated
  // texts marked as Lotus text.
  context_.chunkIsText = false;
  return status == kStatusOk ? storeConverted(slot, size) : status;
}

// For text built here, such as dates and counts: chunkIsText stays false, so it is not treated as
// Lotus text.
int DocPropertiesReader::storeGenerated(char* slot, size_t size, const char* text) {
  if (!*text) return kStatusOk;
  context_.textLength = std::strlen(text);
  std::memcpy(context_.text, text, context_.textLength);
  int status = ConvertChunk(context_, true);
  return status == kStatusOk ? storeConverted(slot, size) : status;
}

int DocPropertiesReader::onDocInfo(CbFile* file, std::string_view name,
                                   const lotus::ValueSegment& value) {
  // Values too short for the skipped bytes, and names not in the table, are passed over without
  // failing the call. A value that cannot be read in full does fail it.
  if (value.length < kSkippedBytes) return kStatusOk;
  const Slot* slot = std::find_if(std::begin(kSlots), std::end(kSlots),
                                  [&](const Slot& s) { return s.name == name; });
  if (slot == std::end(kSlots)) return kStatusOk;
  size_t length = std::min<size_t>(value.length - kSkippedBytes, kMaxRecordData);
  if (FileSeek(file, int64_t(value.offset) + kSkippedBytes, 0) != 0 ||
      FileRead(context_.record, 1, length, file) != length) {
    return kStatusInvalidLotusFile;
  }
  // The fixed-offset reads below may go past a short payload; these zeros keep them from seeing
  // bytes of the previous value.
  std::fill_n(context_.record + length, 16, 0);
  char* target = reinterpret_cast<char*>(&properties_) + slot->offset;
  char text[64];
  switch (slot->payload) {
    case Payload::kText:
      return storeText(target, slot->size, length);
    case Payload::kDateTime:
      DateTimeText(context_.record, context_.localeCode, text, sizeof text);
      break;
    case Payload::kMinutes:
      MinutesText(U16At(context_.record), text, sizeof text);
      break;
    case Payload::kCount:
      std::snprintf(text, sizeof text, "%u",
                    length == 2 ? U16At(context_.record) : U32At(context_.record));
      break;
  }
  return storeGenerated(target, slot->size, text);
}

int DocPropertiesReader::fillFromHeader() {
  // A count from the container wins, and the editing time is then left as it is. The "0 minutes"
  // default is used only together with a count taken from the header.
  if (properties_.revisionsCount[0] != '\0') return kStatusOk;
  uint8_t revisions[2];
  if (FileSeek(context_.source, kHeaderRevisionsOffset, 0) != 0 ||
      FileRead(revisions, 1, 2, context_.source) != 2) {
    return kStatusOk;  // a header too short to hold the count has none to give
  }
  char text[16];
  std::snprintf(text, sizeof text, "%i", U16At(revisions));
  int status = storeGenerated(properties_.revisionsCount, sizeof properties_.revisionsCount, text);
  if (status != kStatusOk || properties_.editingTime[0] != '\0') return status;
  return storeGenerated(properties_.editingTime, sizeof properties_.editingTime, "0 minutes");
}

}  // namespace ledgerline
