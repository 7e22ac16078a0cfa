// OXName: one OOXML name as its fixed number in the name table. Handler maps and property
// loading compare these numbers; the numbering is part of the interface and never changes.
#pragma once

#include <cstdint>

#include <tessera/ts_name.h>
#include <tessera/ts_value.h>
#include <unicode/unistr.h>

#include "packlace/packlace_export.h"

namespace OoxCommon {

// 0 is the empty name and stands for every name outside the table; 1 to 1485 are its entries.
enum OXNameEnum : std::uint32_t {
  OX_EMPTY = 0,
  OX_NS_WORDPROCESSINGML = 26,
  OX_NS_DUBLIN_CORE_ELEMENTS = 33,
  OX_NS_DUBLIN_CORE_TERMS = 34,
  OX_LAST_OOXML_NAMESPACE = 32,
  OX_NS_EXTENDED_PROPERTIES = 15,
  OX_NS_CORE_PROPERTIES = 20,
  OX_FIRST_EXTENDED_PROPERTY = 1443,
  OX_LAST_EXTENDED_PROPERTY = 1465,
  OX_REL_OFFICE_DOCUMENT = 1480,
  OX_REL_CORE_PROPERTIES = 1481,
  OX_REL_EXTENDED_PROPERTIES = 1482,
  OX_REL_PREFIX = 1483,
  OX_MODE_INTERNAL = 1484,
  OX_MODE_EXTERNAL = 1485,
  OX_NAME_COUNT = 1486,
};

class PACKLACE_API OXName {
 public:
  OXName() = default;
  OXName(OXNameEnum value) : value_(value) {}
  // A table index written as a number; numbers outside the table give the empty name. (Without
  // it, OXName(302) would convert 302 to a one-character string.)
  explicit OXName(int index)
      : value_(index > 0 && index < int(OX_NAME_COUNT) ? OXNameEnum(index) : OX_EMPTY) {}
  // The number of a string, Domkit name or value's text; 0 when it is not in the table.
  explicit OXName(const icu::UnicodeString& text);
  explicit OXName(Tessera::TSName name);
  explicit OXName(const Tessera::TSValue& value);

  operator OXNameEnum() const { return value_; }
  // The Domkit name of the table string (of the empty string for the empty name).
  operator Tessera::TSName() const;
  // The table string; the reference stays valid while the library is loaded.
  const icu::UnicodeString& toString() const;
  bool isEmpty() const { return value_ == OX_EMPTY; }

  bool operator==(const OXName& other) const;
  bool operator==(OXNameEnum other) const;
  bool operator!=(const OXName& other) const;
  bool operator!=(OXNameEnum other) const;
  OXName& operator=(const OXName& other);
  OXName(const OXName& other) = default;

 private:
  OXNameEnum value_ = OX_EMPTY;
};

}  // namespace OoxCommon
