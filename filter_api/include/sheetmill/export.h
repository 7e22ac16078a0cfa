// Symbol visibility for the suite's shared libraries. Every library builds with hidden symbols;
// what it exports is marked in its public header with a macro that expands to SHEETMILL_EXPORT
// while the library itself is compiled and to SHEETMILL_IMPORT for its callers.
#pragma once

#if defined(_WIN32)
#define SHEETMILL_EXPORT __declspec(dllexport)
#define SHEETMILL_IMPORT __declspec(dllimport)
#else
#define SHEETMILL_EXPORT __attribute__((visibility("default")))
#define SHEETMILL_IMPORT
#endif
