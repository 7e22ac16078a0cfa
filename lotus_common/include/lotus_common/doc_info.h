// The document information both Lotus formats keep in their Bento container: values under
// "Doc Info" labels, each after a 4-byte header, that fill the property record. Which labels
// a format knows, and how it writes each kind of value as text, is the format's own table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "lotus_common/bento_toc.h"
#include "sheetmill/commbase.h"
#include "sheetmill/records.h"

namespace lotus {

// How a format's value is written as text; each format renders the kinds it uses.
enum class DocInfoKind { kText, kCount, kDateTime, kMinutes, kDate };

// One known label and the slot of the property record it fills.
struct DocInfoLabel {
  std::string_view name;
  DocInfoKind kind;
  size_t offset;
  size_t size;
};

#define LOTUS_DOC_INFO_SLOT(field) offsetof(DocProperties, field), sizeof(DocProperties::field)

inline constexpr uint32_t kDocInfoValueHeader = 4;  // bytes the file keeps before every value
// Zero bytes kept after a value, so that short numbers and dates read zeros behind it.
inline constexpr size_t kDocInfoPadding = 16;

const DocInfoLabel* FindDocInfoLabel(std::span<const DocInfoLabel> labels, std::string_view name);

// Reads the value after its header, at most `most` bytes, into `buffer` (room for `most` +
// kDocInfoPadding bytes), and zeros the padding. `length` is what was read: 0 for a value
// that holds nothing. Returns 0, or 3002 when the file is shorter than the value says.
int ReadDocInfoValue(CbFile* file, const ValueSegment& value, uint8_t* buffer, size_t most,
                     size_t& length);

// Puts the text into the label's slot, cut so that the slot keeps its NUL.
void StoreDocInfo(DocProperties& properties, const DocInfoLabel& label, const uint8_t* text,
                  size_t length);

}  // namespace lotus
