/*
 * Turns relationship targets into part names by plain string work, without looking at the package.
 * A target is percent-decoded, joined to the directory of its source part and reduced segment by
 * segment.
 */
#include "part_names.h"

#include <string>
#include <vector>

namespace Tessera {

namespace {

icu::UnicodeString directoryOf(const icu::UnicodeString& part) {
  int32_t slash = part.lastIndexOf(u'/');
  return slash < 0 ? icu::UnicodeString() : icu::UnicodeString(part, 0, slash);
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX escapes stand for UTF-8 bytes; a malformed escape stays as written.
icu::UnicodeString decodePercentEscapes(const icu::UnicodeString& text) {
  if (text.indexOf(u'%') < 0) return text;
  std::string utf8, decoded;
  text.toUTF8String(utf8);
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // An escape needs two more bytes: in "%4" the test fails, and the percent sign is copied as it
    // is.
    int high = i + 2 < utf8.size() ? hexValue(utf8[i + 1]) : -1;
    int low = i + 2 < utf8.size() ? hexValue(utf8[i + 2]) : -1;
    if (utf8[i] == '%' && high >= 0 && low >= 0) {
      decoded.push_back(char(high * 16 + low));
      i += 2;
    } else {
      decoded.push_back(utf8[i]);
    }
  }
  // Converted only once all bytes are collected, because one character may span several escapes:
  // "%C3%A9" becomes a single "é".
  return icu::UnicodeString::fromUTF8(decoded);
}

std::vector<icu::UnicodeString> splitSegments(const icu::UnicodeString& path) {
  std::vector<icu::UnicodeString> segments;
  int32_t start = 0;
  // The test includes the length itself, so an empty path or a trailing slash yields an empty
  // segment, which resolvePartName() skips.
  while (start <= path.length()) {
    int32_t slash = path.indexOf(u'/', start);
    if (slash < 0) slash = path.length();
    segments.emplace_back(path, start, slash - start);
    start = slash + 1;
  }
  return segments;
}

}  // namespace

icu::UnicodeString relationshipsPartName(const icu::UnicodeString& sourcePart) {
  icu::UnicodeString directory = directoryOf(sourcePart);
  icu::UnicodeString file(sourcePart, directory.isEmpty() ? 0 : directory.length() + 1);
  icu::UnicodeString name = directory;
  if (!name.isEmpty()) name.append(u'/');
  return name.append(u"_rels/").append(file).append(u".rels");
}

icu::UnicodeString resolvePartName(const icu::UnicodeString& sourcePart,
                                   const icu::UnicodeString& target) {
  // Decoding comes before splitting, so an escaped slash or dot counts as path syntax in the
  // checks below.
  icu::UnicodeString path = decodePercentEscapes(target);
  bool absolute = path.startsWith(u"/");
  icu::UnicodeString base = absolute ? icu::UnicodeString() : directoryOf(sourcePart);
  std::vector<icu::UnicodeString> kept;
  // With source "xl/workbook.xml" and target "../docProps/app.xml", kept holds "xl", loses it to
  // "..", and ends as "docProps/app.xml".
  for (auto* segments : {&base, &path}) {
    for (const icu::UnicodeString& segment : splitSegments(*segments)) {
      if (segment.isEmpty() || segment == u".") continue;
      if (segment == u"..") {
        if (kept.empty()) return {};  // above the package root
        kept.pop_back();
        continue;
      }
      kept.push_back(segment);
    }
  }
  icu::UnicodeString name;
  for (const icu::UnicodeString& segment : kept) {
    if (!name.isEmpty()) name.append(u'/');
    name.append(segment);
  }
  return name;
}

icu::UnicodeString foldPartName(const icu::UnicodeString& name) {
  icu::UnicodeString folded = name;
  for (int32_t i = 0; i < folded.length(); ++i) {
    char16_t unit = folded.charAt(i);
    // Adding 32 maps "A" (65) to "a" (97); other characters and the length stay unchanged.
    if (unit >= u'A' && unit <= u'Z') folded.setCharAt(i, char16_t(unit + 32));
  }
  return folded;
}

}  // namespace Tessera
