// The exports of the Gridquill library, with C linkage.

#include "cell_walk.h"
#include "layout.h"
#include "lotus_common/filter_exports.h"
#include "properties.h"
#include "sheetmill/filter_exports.h"

SHEETMILL_DECLARE_FILTER_EXPORTS

LOTUS_DEFINE_FILTER_EXPORTS(gridquill::ExtractText, gridquill::ExtractProperties,
                            gridquill::ExtractCells)
