// The name of a package part as messages print it.
#pragma once

#include <string>

#include <tessera/ts_zip_file.h>

namespace OoxCommon {

inline std::string partName(const Tessera::TSZipFileEntry* entry) {
  std::string name;
  entry->getName().toUTF8String(name);
  return name;
}

}  // namespace OoxCommon
