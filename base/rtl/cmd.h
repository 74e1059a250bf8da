#pragma once
// Table-driven parser for Windows-style command lines: named options after
// '-' or '/', switches with an optional '+' or '-', valued options with '=',
// ':' or the next word, positional arguments, response files named with a
// leading '@', and run-together switches ("-nosoundnoui").

#include <cstdint>

#include "base/rtl/handle.h"

HANDLE_DECLARE(HCmdParser);

// Row flags. Bits 0 to 7 select the kind: 0 a named option, 2 a required
// positional argument, any other value an optional positional argument.
constexpr unsigned CMD_KIND_MASK           = 0x000000FF;
constexpr unsigned CMD_KIND_NAMED          = 0x00000000;
constexpr unsigned CMD_KIND_OPTIONAL       = 0x00000001;
constexpr unsigned CMD_KIND_REQUIRED       = 0x00000002;
constexpr unsigned CMD_TYPE_MASK           = 0x0000FF00;
constexpr unsigned CMD_TYPE_BOOL           = 0x00000000;
constexpr unsigned CMD_TYPE_FLOAT          = 0x00000100;
constexpr unsigned CMD_TYPE_INT            = 0x00000200;
constexpr unsigned CMD_TYPE_STRING         = 0x00000300;
constexpr unsigned CMD_TYPE_UNSIGNED       = 0x00000400;
constexpr unsigned CMD_FLAG_INVERTED       = 0x00020000;  // switch: on by default, giving it turns it off
constexpr unsigned CMD_FLAG_CASE_SENSITIVE = 0x01000000;

// A positional row has no name.
struct CmdArgDef {
    unsigned        flags;
    const wchar_t * name;
    unsigned        id;  // the caller's number for the row
};

// A row's value, by its type: a switch's 0 or 1, an integer, a float, or a
// string owned by the parser (never null).
union CmdValue {
    unsigned        u;
    int             i;
    float           f;
    const wchar_t * str;
};

enum : unsigned {
    CMD_ERROR_INVALID_ARGUMENT = 0,  // "Invalid argument: %s"
    CMD_ERROR_INVALID_FILE     = 1,  // "Invalid file: %s"
    CMD_ERROR_INVALID_VALUE    = 2,  // "Argument %s invalid value: %s"
    CMD_ERROR_TOO_FEW          = 3,  // "Too few arguments"
    CMD_ERROR_TOO_MANY         = 4,  // "Too many arguments: %s"
};

// True when it accepts a word that fits no row.
using FCmdExtraArg = bool (*)(const wchar_t word[], void * param);
// message is the formatted text of the code with first and second filled in.
using FCmdError = void (*)(const wchar_t message[], unsigned code, const wchar_t first[], const wchar_t second[], void * param);

// The rows are copied; their names must outlive the parser.
HCmdParser CmdParserCreate (const CmdArgDef rows[], unsigned count);
// Parses text (null: the process's command line without the program name).
// Without a callback errors are silent. Codes 1 and 4 stop the parse; true
// when it ran to the end with every required positional argument given.
bool CmdParserParse (HCmdParser parser, FCmdExtraArg extraArg, FCmdError error, const wchar_t text[], void * param);
CmdValue CmdParserGetValue (HCmdParser parser, unsigned id);
