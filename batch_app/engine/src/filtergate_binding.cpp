/*
 * Routes the filter library calls through a table of function pointers that can be swapped.
 * Filtergate gives the table in force, at first the library's own; a ScopedFiltergate puts another
 * in its place and restores the former one when destroyed.
 */
#include "sheetmill/engine/filtergate_binding.h"

#include <atomic>

namespace sheetmill {
namespace {

// Filled by position, so the order must match the fields of FiltergateCalls.
constexpr FiltergateCalls kLibrary = {
    ::DetectFormat,      ::GetText,          ::GetPageText,          ::GetProperty,
    ::GetPwdText,        ::GetPwdPageText,   ::GetPwdProperty,       ::GetText_V4,
    ::GetPageText_V4,    ::GetProperty_V4,   ::GetPwdText_V4,        ::GetPwdPageText_V4,
    ::GetPwdProperty_V4, ::GetTextStream_V4, ::GetPageTextStream_V4, ::GetCells_V4,
};

std::atomic<const FiltergateCalls*> current{&kLibrary};

}  // namespace

const FiltergateCalls& LibraryFiltergate() {
  return kLibrary;
}

const FiltergateCalls& Filtergate() {
  return *current.load();
}

// Only the address is kept, so calls must outlive its use, and nested scopes must end in reverse
// order.
ScopedFiltergate::ScopedFiltergate(const FiltergateCalls& calls)
    : previous_(current.exchange(&calls)) {}

ScopedFiltergate::~ScopedFiltergate() {
  current.store(previous_);
}

}  // namespace sheetmill
