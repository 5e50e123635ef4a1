// The script language's numerals: whole-text conversion to double and int64,
// the only entry points the rest of the program uses.
#pragma once

#include "number/parse_float.hpp"
#include "number/parse_int.hpp"
