#include "lotus_common/cell_delivery.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "lotus_common/exact_text.h"
#include "lotus_common/lotus_text.h"
#include "sheetmill/commbase.h"
#include "sheetmill/status.h"

namespace lotus {

bool HasInCellLineBreak(const uint8_t* text, size_t length) {
  const uint8_t* end = text + length;
  return std::search(text, end, kInCellLineBreak, kInCellLineBreak + kInCellLineBreakSize) != end;
}

ExtractOptions CellExportOptions(const ExtractOptions& options) {
  ExtractOptions cellOptions = options;
  std::memset(cellOptions.encodingName, 0, sizeof cellOptions.encodingName);
  std::strcpy(cellOptions.encodingName, "UTF-8");
  return cellOptions;
}

bool CellDelivery::allocate(size_t textSize) {
  textSize_ = textSize;
  shown_ = static_cast<uint8_t*>(MemAlloc(textSize + 1));
  stored_ = static_cast<uint8_t*>(MemAlloc(textSize + 1));
  sheetName_ = static_cast<char*>(MemAlloc(kSheetNameSize));
  exactNumber_ = static_cast<char*>(MemAlloc(kExactDecimalSize));
  if (!shown_ || !stored_ || !sheetName_ || !exactNumber_) return false;
  sheetName_[0] = '\0';
  return true;
}

void CellDelivery::release() {
  MemFree(shown_);
  MemFree(stored_);
  MemFree(sheetName_);
  MemFree(exactNumber_);
  shown_ = stored_ = nullptr;
  sheetName_ = exactNumber_ = nullptr;
}

CellDelivery& CellDelivery::startValue() {
  shownLength_ = storedLength_ = 0;
  storingApart_ = false;
  return *this;
}

void CellDelivery::collect(const uint8_t* bytes, size_t length) {
  uint8_t* buffer = storingApart_ ? stored_ : shown_;
  size_t& used = storingApart_ ? storedLength_ : shownLength_;
  size_t taken = std::min(length, textSize_ - used);  // a text cut at the end of its room
  std::memcpy(buffer + used, bytes, taken);
  used += taken;
  buffer[used] = 0;
}

void CellDelivery::setStoredText(CellEvent& event, bool madeApart) const {
  event.text = reinterpret_cast<const char*>(madeApart ? stored_ : shown_);
  event.textLength = madeApart ? storedLength_ : shownLength_;
}

namespace {

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kExactPowers = 22;                       // 10^22 is the last power a double holds
constexpr int64_t kExactMantissa = int64_t(1) << 53;  // nor does it hold every larger whole

// The double nearest mantissa × 10^exponent, where one multiplication or division of two exact
// doubles gives it (IEEE rounds the one operation correctly); false where it does not.
bool NearestDoubleOfSmallDecimal(const ExactNumber& value, double& nearest) {
  int64_t mantissa = value.decimalMantissa();
  int exponent = value.decimalExponent();
  if (mantissa <= -kExactMantissa || mantissa >= kExactMantissa) return false;
  if (exponent < -kExactPowers || exponent > kExactPowers) return false;
  nearest = exponent < 0 ? double(mantissa) / kPowersOfTen[-exponent]
                         : double(mantissa) * kPowersOfTen[exponent];
  return true;
}

}  // namespace

// A decimal's double is the one nearest its exact value, not the product of the format's own
// arithmetic (123 × 0.1 × 0.1 is 1.2300000000000002). Its decimal text is written only where
// the double loses something, or where the double must be read from it.
void CellDelivery::setNumber(const ExactNumber& value, CellEvent& event) {
  event.number = double(value.approximate());
  bool holds = DoubleHolds(value);
  if (holds && !value.isDecimal()) return;  // the common case: a double read from the file
  bool nearestKnown = value.isDecimal() && NearestDoubleOfSmallDecimal(value, event.number);
  if (nearestKnown && std::signbit(value.approximate()))
    event.number = std::copysign(event.number, -1.0);
  if (holds && nearestKnown) return;
  size_t length = WriteShortestDecimal(value, exactNumber_, kExactDecimalSize);
  if (length == 0) return;
  if (value.isDecimal() && !nearestKnown) {
    std::from_chars(exactNumber_, exactNumber_ + length, event.number);
    if (std::signbit(value.approximate())) event.number = std::copysign(event.number, -1.0);
  }
  if (!holds) event.exactNumber = exactNumber_;
}

void CellDelivery::takeSheetName(int sheet) {
  namedSheet_ = sheet;
  size_t length = std::min(shownLength_, kSheetNameSize - 1);
  std::memcpy(sheetName_, shown_, length);
  sheetName_[length] = '\0';
}

int CellDelivery::deliver(CellEvent& event) {
  shown_[shownLength_] = 0;
  event.shown = reinterpret_cast<const char*>(shown_);
  event.shownLength = shownLength_;
  event.sheetName = sheetName_;
  int wanted = callback_(&event, callbackContext_);
  return wanted == 0 ? sheetmill::kStatusOk : sheetmill::kStatusUserAbort;
}

CellEvent CellDelivery::Blank(int32_t type, int sheet) {
  CellEvent event{};
  event.event = type;
  event.sheet = sheet;
  event.row = event.column = event.decimals = -1;
  return event;
}

}  // namespace lotus
