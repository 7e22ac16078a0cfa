// Lines of a filter call's debug log. Commbase decides whether a log is written at all (the
// debug flag of the options); without one every call here costs a null check.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sheetmill/commbase.h"

namespace lotus {

struct CallLog {
  CbLog* log = nullptr;
  uint32_t flags = 0;

  void line(const char* text) const {
    if (log && text) LogWrite(flags, log, text, 0);
  }
  void value(const char* format, int value) const {
    if (log) LogWrite(flags, log, format, value);
  }
  // A block the filter takes or gives back is logged under its label.
  void allocated(const char* label, size_t bytes) const {
    if (!log) return;
    line(label);
    line(" ALLOCATED memory:");
    value("%i Bytes", int(bytes));
  }
  void released(const char* label, size_t bytes = 0) const {
    if (!log) return;
    line(label);
    line(" FREE memory");
    if (bytes > 0) value(":%i Bytes", int(bytes));
  }
};

}  // namespace lotus
