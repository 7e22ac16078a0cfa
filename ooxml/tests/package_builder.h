// Small OOXML packages for tests, written to a temporary file.
#pragma once

#include <string>
#include <vector>

#include "zip_writer.h"

namespace packlace_testing {

inline const std::string kWordNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline const std::string kSheetNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Has no trailing slash, so a relationship type is formed by appending "/styles" or the like.
inline const std::string kRelNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The defaults alone describe a usable package: one Word document with a single empty paragraph.
// Tests override just the fields they are about.
struct PackageParts {
  std::string mainPart = "word/document.xml";
  std::string mainXml =
      "<w:document xmlns:w='" + kWordNs + "'><w:body><w:p/></w:body></w:document>";
  std::string coreXml;   // no core part when empty
  std::string appXml;    // no extended part when empty
  std::string mainRels;  // relationships of the main part, without the enclosing element
  std::vector<domkit_testing::ZipEntry> extra;
};

// The arguments are pasted between single quotes without escaping, so they must not contain ', &
// or <. An empty mode leaves TargetMode out altogether, which differs from writing an empty one.
inline std::string relationship(const std::string& id, const std::string& type,
                                const std::string& target, const std::string& mode = "") {
  return "<Relationship Id='" + id + "' Type='" + type + "' Target='" + target + "'" +
         (mode.empty() ? "" : " TargetMode='" + mode + "'") + "/>";
}

inline std::string relationships(const std::string& body) {
  return "<Relationships xmlns='http://schemas.openxmlformats.org/package/2006/relationships'>" +
         body + "</Relationships>";
}

inline std::vector<domkit_testing::ZipEntry> buildPackage(const PackageParts& parts) {
  // These ids belong to the package's own relationships, so mainRels may use rId1 again without a
  // clash.
  std::string rels = relationship("rId1", kRelNs + "/officeDocument", parts.mainPart);
  std::vector<domkit_testing::ZipEntry> entries = {{"[Content_Types].xml", "<Types/>"},
                                                   {parts.mainPart, parts.mainXml}};
  if (!parts.coreXml.empty()) {
    rels += relationship(
        "rId2",
        "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
        "docProps/core.xml");
    entries.push_back({"docProps/core.xml", parts.coreXml});
  }
  if (!parts.appXml.empty()) {
    rels += relationship("rId3", kRelNs + "/extended-properties", "docProps/app.xml");
    entries.push_back({"docProps/app.xml", parts.appXml});
  }
  entries.push_back({"_rels/.rels", relationships(rels)});
  if (!parts.mainRels.empty()) {
    // For "word/document.xml" the directory is "word/" and the file "document.xml", giving
    // "word/_rels/document.xml.rels". Without a slash rfind returns npos, npos + 1 wraps to 0, and
    // the directory is empty.
    std::string directory = parts.mainPart.substr(0, parts.mainPart.rfind('/') + 1);
    std::string file = parts.mainPart.substr(directory.size());
    entries.push_back({directory + "_rels/" + file + ".rels", relationships(parts.mainRels)});
  }
  // Extra entries are appended as they are; one that repeats a name from above does not replace
  // the earlier entry.
  entries.insert(entries.end(), parts.extra.begin(), parts.extra.end());
  return entries;
}

}  // namespace packlace_testing
