// The public face of the utilities that work on text rather than on a site: the text
// converters (modes, options, the Unicode text they take) and the dimension calculator.
#pragma once

#include "converters/convert.h"
#include "converters/unicodetext.h"
#include "dirtools/resizer.h"
