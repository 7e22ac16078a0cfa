// Opens arbitrary bytes as a package, reads its properties, walks its main part and the parts
// the main part relates to, and asks what could not be read. Any outcome but a crash, a leak or
// a hang is fine.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include <packlace/oox_document.h>
#include <tessera/ts_exception.h>

using namespace OoxCommon;

namespace {

// Dispatches a handful of common elements and reads an attribute of each.
class FuzzReader : public OoxDocument {
 public:
  using OoxDocument::OoxDocument;
  std::size_t seen = 0;

 protected:
  const OOX_HANDLERMAP* getHandlerMap() const override { return &handlerMap; }

 private:
  void onElement(OoxElement* element, bool) {
    ++seen;
    element->getAttribute(OXName(302)).toString();
    element->getAttributeNS(OXName(17), OXName(302));
    if (seen == 3) setAutoRemove(false);  // both walking modes get exercised
  }
  static constexpr OOX_HANDLER kHandler = oox_handler(&FuzzReader::onElement);
  static const OOX_HANDLERMAP_ENTRY entries[];
  static const OOX_HANDLERMAP handlerMap;
};

const OOX_HANDLERMAP_ENTRY FuzzReader::entries[] = {
    {OXNameEnum(25), OXNameEnum(662), kHandler},   // c
    {OXNameEnum(25), OXNameEnum(898), kHandler},   // row
    {OXNameEnum(25), OXNameEnum(919), kHandler},   // sheet
    {OXNameEnum(26), OXNameEnum(404), kHandler},   // p
    {OXNameEnum(26), OXNameEnum(442), kHandler},   // r
    {OXNameEnum(23), OXNameEnum(1135), kHandler},  // sldId
    {OX_EMPTY, OX_EMPTY, nullptr},
};
const OOX_HANDLERMAP FuzzReader::handlerMap = {&OoxDocument::handlerMap, entries};

void walkRelatedParts(FuzzReader& main) {
  const Tessera::TSZipFile* package = main.getPackage();
  int followed = 0;
  for (const auto& relationship : package->getRelationships(main.getFileEntry())) {
    if (++followed > 4) break;
    main.getRelationshipMode(relationship.id);
    FuzzReader child(&main);
    try {
      child.loadRelationship(relationship.target);
      child.parseDocument();
      child.getPartError();
    } catch (const Tessera::TSException&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
  FuzzReader main;
  try {
    main.open(&stream, false);
  } catch (const Tessera::TSZipException&) {
    return 0;
  } catch (const Tessera::TSXmlException&) {
  }
  main.getCoreProperties();
  main.getAppProperties();
  main.getCorePropertiesError();
  main.getAppPropertiesError();
  main.getPackage()->getRelationshipsError(nullptr);
  main.parseDocument();
  main.getPartError();
  main.getPackage()->getRelationshipsError(main.getFileEntry());
  walkRelatedParts(main);
  return 0;
}
