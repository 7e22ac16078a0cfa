/*
 * Rebuilds the typed text of a formula from its stored postfix code. Operands are pushed on a
 * small stack as pieces of text; each operator or function pops the pieces it needs and pushes
 * them back joined as one. Parentheses are stored as a code of their own, so nothing here works
 * out precedence. Any unknown code, short operand, stack error or text that is too long makes the
 * whole conversion fail, and the output is to be used only on success.
 */
#include "formula_text.h"

#include <cstdio>
#include <cstring>

#include "lotus_common/byte_reader.h"

namespace tallyleaf {
namespace {

using lotus::NumberText;

// Also the size of the argument array in ApplyFunction, which relies on no call taking more pieces
// than the stack can hold. A formula that needs a 17th entry at once is refused.
constexpr int kMostDepth = 16;
constexpr uint8_t kVariableArguments = 0xFF;

// Code 7 and codes 25 to 30 have no entry; WriteFormulaText refuses them, as it does everything
// above kLastFunction.
enum Code : uint8_t {
  kConstant = 0,
  kVariable = 1,
  kRange = 2,
  kReturn = 3,
  kParentheses = 4,
  kInteger = 5,
  kString = 6,
  kNegate = 8,
  kAdd = 9,
  kLastBinary = 21,  // 9..21: + - * / ^ = <> <= >= < > #AND# #OR#
  kNot = 22,
  kPlus = 23,
  kConcatenate = 24,
  kFirstFunction = 31,
  kLastFunction = 115,
};

// Indexed by code minus kAdd, so the order must follow the codes: 13 - 9 = 4 gives "^".
constexpr const char* kBinaryOperators[] = {"+",  "-",  "*", "/", "^",     "=",   "<>",
                                            "<=", ">=", "<", ">", "#AND#", "#OR#"};

struct Function {
  const char* name;
  uint8_t arguments;  // kVariableArguments: a count byte follows the code
};

// Codes 31 to 115.
constexpr Function kFunctions[] = {
    {"NA", 0},
    {"ERR", 0},
    {"ABS", 1},
    {"INT", 1},
    {"SQRT", 1},
    {"LOG", 1},
    {"LN", 1},
    {"PI", 0},
    {"SIN", 1},
    {"COS", 1},
    {"TAN", 1},
    {"ATAN2", 2},
    {"ATAN", 1},
    {"ASIN", 1},
    {"ACOS", 1},
    {"EXP", 1},
    {"MOD", 2},
    {"CHOOSE", kVariableArguments},
    {"ISNA", 1},
    {"ISERR", 1},
    {"FALSE", 0},
    {"TRUE", 0},
    {"RAND", 0},
    {"DATE", 3},
    {"NOW", 0},
    {"PMT", 3},
    {"PV", 3},
    {"FV", 3},
    {"IF", 3},
    {"DAY", 1},
    {"MONTH", 1},
    {"YEAR", 1},
    {"ROUND", 2},
    {"TIME", 3},
    {"HOUR", 1},
    {"MINUTE", 1},
    {"SECOND", 1},
    {"ISNUMBER", 1},
    {"ISSTRING", 1},
    {"LENGTH", 1},
    {"VALUE", 1},
    {"STRING", 2},
    {"MID", 3},
    {"CHAR", 1},
    {"CODE", 1},
    {"FIND", 3},
    {"DATEVALUE", 1},
    {"TIMEVALUE", 1},
    {"CELLPOINTER", 1},
    {"SUM", kVariableArguments},
    {"AVG", kVariableArguments},
    {"COUNT", kVariableArguments},
    {"MIN", kVariableArguments},
    {"MAX", kVariableArguments},
    {"VLOOKUP", 3},
    {"NPV", 2},
    {"VAR", kVariableArguments},
    {"STD", kVariableArguments},
    {"IRR", 2},
    {"HLOOKUP", 3},
    {"DSUM", 3},
    {"DAVG", 3},
    {"DCOUNT", 3},
    {"DMIN", 3},
    {"DMAX", 3},
    {"DVAR", 3},
    {"DSTD", 3},
    {"INDEX", 3},
    {"COLS", 1},
    {"ROWS", 1},
    {"REPEAT", 2},
    {"UPPER", 1},
    {"LOWER", 1},
    {"LEFT", 2},
    {"RIGHT", 2},
    {"REPLACE", 4},
    {"PROPER", 1},
    {"CELL", 2},
    {"TRIM", 1},
    {"CLEAN", 1},
    {"S", 1},
    {"N", 1},
    {"EXACT", 2},
    {"CALL", kVariableArguments},
    {"@", 1},
};
// Catches a missing or extra row but not two rows swapped, since a function is found by position
// alone: code 80 is row 49, SUM.
static_assert(sizeof kFunctions / sizeof kFunctions[0] == kLastFunction - kFirstFunction + 1);

// The operand stack: each entry a piece of formula text.
class Stack {
 public:
  bool push(const NumberText& text) {
    if (depth_ == kMostDepth) return false;
    entries_[depth_++] = text;
    return true;
  }
  bool pop(NumberText& text) {
    if (depth_ == 0) return false;
    text = entries_[--depth_];
    return true;
  }
  int depth() const { return depth_; }

 private:
  NumberText entries_[kMostDepth];
  int depth_ = 0;
};

// Fits: the text took every piece whole (a cut formula is no formula).
bool Fits(const NumberText& text) {
  // A text that exactly reaches the limit is refused as well, because it can't be told from one
  // that was cut there.
  return text.length < lotus::kNumberTextSize - 1;
}

// A coordinate: absolute, or (bit 15 set) an offset of 14 bits from the formula's own cell.
int Coordinate(uint16_t stored, int own, bool& relative) {
  relative = (stored & 0x8000) != 0;
  if (!relative) return stored & 0x3FFF;
  int offset = stored & 0x3FFF;
  // Sign-extends the 14 bits: 0xBFFF leaves 0x3FFF, which becomes -1, so from column 5 it names
  // column 4.
  if (offset & 0x2000) offset -= 0x4000;
  return own + offset;
}

// Two letters are enough because AppendCell lets no column above 255 through: 25 is "Z", 26 is
// "AA" and 255 is "IV".
void AppendColumnLetters(NumberText& out, int column) {
  char letters[2];
  size_t count = 0;
  if (column >= 26) letters[count++] = char('A' + column / 26 - 1);
  letters[count++] = char('A' + column % 26);
  out.append(letters, count);
}

bool AppendCell(NumberText& out, const uint8_t* at, int row, int column) {
  bool relativeColumn = false, relativeRow = false;
  int c = Coordinate(lotus::U16At(at), column, relativeColumn);
  int r = Coordinate(lotus::U16At(at + 2), row, relativeRow);
  // A relative offset can lead off the sheet, to the left, above or past the last column; the
  // formula then fails rather than show a wrong address.
  if (c < 0 || c > 255 || r < 0) return false;
  if (!relativeColumn) out.append("$", 1);
  AppendColumnLetters(out, c);
  char digits[16];
  // Rows are counted from 0 in the code but from 1 in the text.
  int length = std::snprintf(digits, sizeof digits, relativeRow ? "%i" : "$%i", r + 1);
  out.append(digits, size_t(length));
  return true;
}

struct Reader {
  const uint8_t* code;
  size_t length;
  size_t at = 0;
  bool has(size_t count) const { return at + count <= length; }
};

bool PushOperand(Reader& reader, uint8_t op, int row, int column, Stack& stack) {
  NumberText text;
  // Operand bytes by code. A string has no fixed size and is measured by its terminator, so the
  // check below must skip it, which also keeps the index inside the table.
  static constexpr size_t kSizes[] = {8, 4, 8, 0, 0, 2};
  if (op != kString && !reader.has(kSizes[op])) return false;
  const uint8_t* at = reader.code + reader.at;
  switch (op) {
    case kConstant: {
      double value = 0;
      // Copied bytewise because the operand may lie at any alignment in the code.
      std::memcpy(&value, at, sizeof value);
      lotus::RenderNumber(text, lotus::ExactNumber(value), lotus::NumberKind::kGeneral, 0, {});
      break;
    }
    case kVariable:
      if (!AppendCell(text, at, row, column)) return false;
      break;
    case kRange:
      if (!AppendCell(text, at, row, column)) return false;
      text.append("..", 2);
      if (!AppendCell(text, at + 4, row, column)) return false;
      break;
    case kInteger: {
      char digits[8];
      int length = std::snprintf(digits, sizeof digits, "%i", int(int16_t(lotus::U16At(at))));
      text.append(digits, size_t(length));
      break;
    }
    default: {  // kString
      // The search stops at the end of the code, so a string without its terminating zero fails
      // instead of reading on. The position then moves past the zero too.
      const void* end = std::memchr(at, 0, reader.length - reader.at);
      if (!end) return false;
      size_t size = size_t(static_cast<const uint8_t*>(end) - at);
      text.append("\"", 1), text.append(reinterpret_cast<const char*>(at), size);
      text.append("\"", 1);
      reader.at += size + 1;
      return Fits(text) && stack.push(text);
    }
  }
  reader.at += kSizes[op];
  return stack.push(text);
}

const char* UnaryText(uint8_t op) {
  switch (op) {
    case kParentheses:
      return "(";
    case kNegate:
      return "-";
    case kPlus:
      return "+";
    default:
      return "#NOT#";
  }
}

bool ApplyOperator(uint8_t op, Stack& stack) {
  NumberText left, right, text;
  if (op == kParentheses || op == kNegate || op == kPlus || op == kNot) {
    if (!stack.pop(right)) return false;
    text.append(UnaryText(op));
    text.append(right.text, right.length);
    if (op == kParentheses) text.append(")", 1);
  } else {
    // The right operand was pushed last, so it comes off first; swapping the pops would turn
    // "A1-B1" into "B1-A1".
    if (!stack.pop(right) || !stack.pop(left)) return false;
    text.append(left.text, left.length);
    text.append(op == kConcatenate ? "&" : kBinaryOperators[op - kAdd]);
    text.append(right.text, right.length);
  }
  return Fits(text) && stack.push(text);
}

bool ApplyFunction(Reader& reader, uint8_t op, Stack& stack) {
  const Function& function = kFunctions[op - kFirstFunction];
  int count = function.arguments;
  if (count == kVariableArguments) {
    if (!reader.has(1)) return false;
    count = reader.code[reader.at++];
  }
  // The count may come from the file and be as large as 255. This check bounds it by the stack
  // depth, so the array below can't overflow and the pops can't fail.
  if (count > stack.depth()) return false;
  NumberText arguments[kMostDepth];
  // Filled from the last to the first, so that the arguments read in the order they were pushed.
  for (int i = count - 1; i >= 0; --i)
    stack.pop(arguments[i]);
  NumberText text;
  text.append("@", 1);
  text.append(function.name);
  // Tests the table's entry and not the count: PI shows as "@PI", while a variable function stored
  // with no arguments still shows its brackets, as in "@SUM()".
  if (function.arguments != 0) {
    text.append("(", 1);
    for (int i = 0; i < count; ++i) {
      if (i > 0) text.append(",", 1);
      text.append(arguments[i].text, arguments[i].length);
    }
    text.append(")", 1);
  }
  return Fits(text) && stack.push(text);
}

}  // namespace

// Runs until kReturn or the end of the bytes, whichever comes first. The integers 2 and 3 followed
// by kAdd push "2" and "3" and join them as "2+3"; kParentheses after that makes "(2+3)". `row`
// and `column` are the formula's own cell, counted from 0, from which relative references are
// resolved.
bool WriteFormulaText(const uint8_t* code, size_t length, int row, int column, NumberText& out) {
  Reader reader{code, length};
  Stack stack;
  while (reader.has(1)) {
    uint8_t op = code[reader.at++];
    if (op == kReturn) break;
    bool applied = false;
    if (op <= kString && op != kParentheses) {
      applied = PushOperand(reader, op, row, column, stack);
    } else if (op == kParentheses || (op >= kNegate && op <= kConcatenate)) {
      applied = ApplyOperator(op, stack);
    } else if (op >= kFirstFunction && op <= kLastFunction) {
      applied = ApplyFunction(reader, op, stack);
    }
    if (!applied) return false;
  }
  // Empty code leaves nothing on the stack and a missing operator leaves several pieces; neither
  // is a formula.
  if (stack.depth() != 1) return false;
  if (!stack.pop(out)) return false;
  // A formula that opens with a cell or range shows the '+' it was typed with.
  bool opensWithReference = out.text[0] == '$' || (out.text[0] >= 'A' && out.text[0] <= 'Z');
  // Only the first character counts: "A1*2" becomes "+A1*2", while "(A1)" and "@SUM(A1..A5)" stay
  // as they are.
  if (opensWithReference) {
    NumberText plus;
    plus.append("+", 1);
    plus.append(out.text, out.length);
    out = plus;
  }
  // Checked again because the added plus may have brought the text to the limit.
  return Fits(out);
}

}  // namespace tallyleaf
