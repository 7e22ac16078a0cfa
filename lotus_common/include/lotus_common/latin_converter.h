// A filter that decodes its format's character set into ISO-8859-1 itself converts from there:
// the text converter with its default source.
#pragma once

#include "lotus_common/text_converter.h"

namespace lotus {

using LatinConverter = TextConverter;

}  // namespace lotus
