// Marks the classes that libpacklace exports.
#pragma once

#include <sheetmill/export.h>

#if defined(PACKLACE_BUILDING)
#define PACKLACE_API SHEETMILL_EXPORT
#else
#define PACKLACE_API SHEETMILL_IMPORT
#endif
