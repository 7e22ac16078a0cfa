// Marks the classes and functions that libdomkit exports.
#pragma once

#include <sheetmill/export.h>

#if defined(DOMKIT_BUILDING)
#define DOMKIT_API SHEETMILL_EXPORT
#else
#define DOMKIT_API SHEETMILL_IMPORT
#endif
