#pragma once
// The option table and the parse behind ParamParse.

#include "base/rtl/cmd.h"

// The 33 command-line options.
const CmdArgDef * ParamGetArgTable (unsigned * count);
// Parses text (null: the process's command line) into the arrays, whether or
// not a parse happened before.
void ParamParseText (const wchar_t text[]);
