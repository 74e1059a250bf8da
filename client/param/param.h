#pragma once
// The program's options, parsed once from the command line into three fixed
// arrays read by id: 36 flags, 12 strings of 260 UTF-16 units and 4 unsigned
// values. Ids without a command-line option keep their initial value (0 or
// the empty string) unless a caller sets them. Parsed on the main thread
// before any other thread reads them.

constexpr unsigned PARAM_FLAG_FIRST   = 0;
constexpr unsigned PARAM_STRING_FIRST = 36;
constexpr unsigned PARAM_VALUE_FIRST  = 48;
constexpr unsigned PARAM_STRING_CHARS = 260;

enum : unsigned {
    PARAM_FLAG_BMP              = 1,
    PARAM_FLAG_DIAG             = 3,
    PARAM_FLAG_DSOUND           = 4,
    PARAM_FLAG_IMAGE            = 5,
    PARAM_FLAG_NO_CANCEL_DELAY  = 6,   // the network-cancel dialog's timer starts at 0 s
    PARAM_FLAG_NOFQDN           = 7,
    PARAM_FLAG_FQDN             = 8,
    PARAM_FLAG_LODFULL          = 11,
    PARAM_FLAG_MUTE             = 14,
    PARAM_FLAG_STARTUP_BIT0     = 15,  // bits 0 and 1 of the start-up record
    PARAM_FLAG_NOSHADERS        = 17,
    PARAM_FLAG_NOSOUND          = 18,
    PARAM_FLAG_NOUI             = 19,
    PARAM_FLAG_OLDFOV           = 20,
    PARAM_FLAG_PERF             = 21,
    PARAM_FLAG_STARTUP_BIT1     = 22,
    PARAM_FLAG_MCE              = 23,
    PARAM_FLAG_REPAIR           = 24,
    PARAM_FLAG_RESETMAP         = 25,
    PARAM_FLAG_SNDASIO          = 26,
    PARAM_FLAG_SNDFASTBUF       = 27,
    PARAM_FLAG_SNDWINMM         = 28,
    PARAM_FLAG_UNINSTALL        = 31,
    PARAM_FLAG_UPDATE           = 32,
    PARAM_FLAG_WINDOWED         = 33,
    PARAM_FLAG_PREFRESETLOCAL   = 34,
    PARAM_FLAG_EXIT             = 35,

    PARAM_STRING_AUTHSRV        = 37,
    PARAM_STRING_CHARACTER      = 38,
    PARAM_STRING_EMAIL          = 39,
    PARAM_STRING_MAP            = 40,
    PARAM_STRING_PASSWORD       = 42,
    PARAM_STRING_PLAYBACK_FILE  = 43,  // replay this event recording instead of starting live
    PARAM_STRING_PORTALDLL      = 45,
    PARAM_STRING_PORTAL         = 46,
    PARAM_STRING_RECORD_FILE    = 47,  // record the application context's events here

    PARAM_VALUE_PORT            = 48,
    PARAM_VALUE_PORTAL_PORT     = 49,  // 0: 6600 with the portal option, else 6112
    PARAM_VALUE_FPS             = 50,
    PARAM_VALUE_MAP             = 51,
};

// Parses the process's command line; later calls do nothing.
void ParamParse ();

// A flag is tested for non-zero.
unsigned        ParamGetFlag (unsigned flag);
// Never null for a valid id.
const wchar_t * ParamGetString (unsigned string);
unsigned        ParamGetValue (unsigned value);
bool            ParamSetFlag (unsigned flag, unsigned value);
// Copies text, cut to 259 units.
bool            ParamSetString (unsigned string, const wchar_t text[]);
// Empties the string and zeroes all its units, so that no trace of a secret
// stays behind.
void            ParamWipeString (unsigned string);
