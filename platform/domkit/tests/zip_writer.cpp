/*
 * Builds the archives that the package tests open. The ScopedZip constructor reserves a unique
 * temporary file and has libzip write the entries into it, bytes() reads the finished file back,
 * and the destructor removes it. minimalPackage() supplies a small list of entries that a caller
 * can extend before passing it on.
 */
#include "zip_writer.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <zip.h>

namespace domkit_testing {

ScopedZip::ScopedZip(const std::vector<ZipEntry>& entries) {
  const char* folder = std::getenv("TMPDIR");
  std::string pattern = std::string(folder != nullptr ? folder : "/tmp") + "/domkit-XXXXXX";
  // mkstemp() replaces the X characters inside pattern and creates the file, so the name is
  // already taken when libzip opens it by path.
  int descriptor = mkstemp(pattern.data());
  if (descriptor < 0) throw std::runtime_error("mkstemp failed");
  close(descriptor);
  path_ = pattern;
  int error = 0;
  zip_t* archive = zip_open(path_.c_str(), ZIP_TRUNCATE, &error);
  if (archive == nullptr) throw std::runtime_error("zip_open failed");
  for (const ZipEntry& entry : entries) {
    // The source points into entry.data without copying it, and the final 0 tells libzip not to
    // free it. The entries must therefore stay alive until zip_close().
    zip_source_t* source = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
    zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) throw std::runtime_error("zip_file_add failed");
    if (entry.stored) zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
  }
  // libzip reads the sources and writes the archive only here, so most write errors show up at
  // this call.
  if (zip_close(archive) != 0) throw std::runtime_error("zip_close failed");
}

ScopedZip::~ScopedZip() {
  std::remove(path_.c_str());
}

std::string ScopedZip::bytes() const {
  std::ifstream file(path_, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

// The officeDocument relationship is what marks mainPart as the main part; its name is relative to
// the package root and needs no leading slash.
std::vector<ZipEntry> minimalPackage(const std::string& mainPart, const std::string& mainXml) {
  return {
      {"[Content_Types].xml",
       "<?xml version=\"1.0\"?><Types "
       "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
      {"_rels/.rels",
       "<?xml version=\"1.0\"?><Relationships "
       "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" "
       "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
       "officeDocument\" Target=\"" +
           mainPart + "\"/></Relationships>"},
      {mainPart, mainXml},
  };
}

}  // namespace domkit_testing
