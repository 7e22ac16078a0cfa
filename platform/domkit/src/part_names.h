// Part names inside a package: where a part's relationships live and how a relationship's target
// becomes a part name.
#pragma once

#include <unicode/unistr.h>

namespace Tessera {

// "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels"; the package itself (empty) -> "_rels/.rels".
icu::UnicodeString relationshipsPartName(const icu::UnicodeString& sourcePart);

// The part name that an internal target names, relative to the source part ("" for the package)
// or absolute when it starts with a slash; percent-escapes are decoded. Empty when the target
// climbs out of the package.
icu::UnicodeString resolvePartName(const icu::UnicodeString& sourcePart,
                                   const icu::UnicodeString& target);

// ASCII letters folded to lower case: part names compare without regard to ASCII case.
icu::UnicodeString foldPartName(const icu::UnicodeString& name);

}  // namespace Tessera
