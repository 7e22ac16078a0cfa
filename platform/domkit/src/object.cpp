/*
 * Defines the destructors of the base object and exception classes, and passes exception messages
 * to std::runtime_error.
 */
#include "tessera/ts_exception.h"
#include "tessera/ts_object.h"

namespace Tessera {

TSObject::~TSObject() = default;

TSException::TSException(const std::string& message) : std::runtime_error(message) {}
TSException::~TSException() = default;
TSZipException::~TSZipException() = default;
TSXmlException::~TSXmlException() = default;

}  // namespace Tessera
