// The exports of the Gridquill library, with C linkage.

#include "cell_walk.h"
#include "layout.h"
#include "lotus_common/filter_exports.h"
#include "sheetmill/filter_exports.h"

SHEETMILL_DECLARE_FILTER_EXPORTS

namespace gridquill {
namespace {

// The text exports' job in the shape the shared export glue calls.
int RunTextRequest(const lotus::TextRequest& request, const ExtractOptions* options,
                   const LocaleInfo* locale, ErrorCallback callback) {
  OutputTarget target{request.targetPath, request.stream, request.targetPath == nullptr};
  if (!request.page) return ExtractText(request.sourcePath, target, options, locale, callback);
  return ExtractPage(request.sourcePath, target, options, request.page, locale, callback);
}

}  // namespace
}  // namespace gridquill

LOTUS_DEFINE_FILTER_EXPORTS(gridquill::RunTextRequest, gridquill::ExtractProperties,
                            gridquill::ExtractCells)
