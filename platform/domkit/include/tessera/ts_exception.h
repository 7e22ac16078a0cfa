// Exceptions Domkit throws when a package or an XML part cannot be read at all.
#pragma once

#include <stdexcept>
#include <string>

#include "tessera/domkit_export.h"

namespace Tessera {

class DOMKIT_API TSException : public std::runtime_error {
 public:
  explicit TSException(const std::string& message);
  ~TSException() override;
};

// The package is not a readable OOXML zip package.
class DOMKIT_API TSZipException : public TSException {
 public:
  using TSException::TSException;
  ~TSZipException() override;
};

// An XML part is refused (not well-formed, a DOCTYPE, nested too deep) before any of it loaded.
class DOMKIT_API TSXmlException : public TSException {
 public:
  using TSException::TSException;
  ~TSXmlException() override;
};

}  // namespace Tessera
