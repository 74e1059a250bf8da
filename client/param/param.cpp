#include "client/param/param.h"
#include "client/param/param_local.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

namespace {

#define FLAG(name, id)   {CMD_KIND_NAMED | CMD_TYPE_BOOL, name, id}
#define STRING(name, id) {CMD_KIND_NAMED | CMD_TYPE_STRING, name, id}
#define VALUE(name, id)  {CMD_KIND_NAMED | CMD_TYPE_UNSIGNED, name, id}

const CmdArgDef s_args[] = {
    STRING(L"authsrv", PARAM_STRING_AUTHSRV),
    FLAG(L"bmp", PARAM_FLAG_BMP),
    STRING(L"character", PARAM_STRING_CHARACTER),
    FLAG(L"diag", PARAM_FLAG_DIAG),
    FLAG(L"dsound", PARAM_FLAG_DSOUND),
    STRING(L"email", PARAM_STRING_EMAIL),
    FLAG(L"exit", PARAM_FLAG_EXIT),
    VALUE(L"fps", PARAM_VALUE_FPS),
    FLAG(L"fqdn", PARAM_FLAG_FQDN),
    FLAG(L"lodfull", PARAM_FLAG_LODFULL),
    FLAG(L"image", PARAM_FLAG_IMAGE),
    STRING(L"map", PARAM_STRING_MAP),
    FLAG(L"mce", PARAM_FLAG_MCE),
    FLAG(L"mute", PARAM_FLAG_MUTE),
    FLAG(L"oldfov", PARAM_FLAG_OLDFOV),
    STRING(L"password", PARAM_STRING_PASSWORD),
    FLAG(L"perf", PARAM_FLAG_PERF),
    VALUE(L"port", PARAM_VALUE_PORT),
    STRING(L"portal", PARAM_STRING_PORTAL),
    STRING(L"portaldll", PARAM_STRING_PORTALDLL),
    FLAG(L"prefresetlocal", PARAM_FLAG_PREFRESETLOCAL),
    FLAG(L"repair", PARAM_FLAG_REPAIR),
    FLAG(L"resetmap", PARAM_FLAG_RESETMAP),
    FLAG(L"nofqdn", PARAM_FLAG_NOFQDN),
    FLAG(L"noshaders", PARAM_FLAG_NOSHADERS),
    FLAG(L"nosound", PARAM_FLAG_NOSOUND),
    FLAG(L"noui", PARAM_FLAG_NOUI),
    FLAG(L"sndasio", PARAM_FLAG_SNDASIO),
    FLAG(L"sndfastbuf", PARAM_FLAG_SNDFASTBUF),
    FLAG(L"sndwinmm", PARAM_FLAG_SNDWINMM),
    FLAG(L"uninstall", PARAM_FLAG_UNINSTALL),
    FLAG(L"update", PARAM_FLAG_UPDATE),
    FLAG(L"windowed", PARAM_FLAG_WINDOWED),
};
STATIC_ASSERT(arrsize(s_args) == 33);

#undef FLAG
#undef STRING
#undef VALUE

unsigned s_flags[36];
wchar_t  s_strings[12][PARAM_STRING_CHARS];
unsigned s_values[4];
bool     s_parsed;

} // namespace

const CmdArgDef * ParamGetArgTable (unsigned * count) {
    *count = arrsize(s_args);
    return s_args;
}

void ParamParseText (const wchar_t text[]) {
    HCmdParser parser = CmdParserCreate(s_args, arrsize(s_args));
    ASSERT(parser);
    CmdParserParse(parser, nullptr, nullptr, text, nullptr);

    for (const CmdArgDef * ptr = s_args; ptr < s_args + arrsize(s_args); ++ptr) {
        switch (ptr->flags & CMD_TYPE_MASK) {
            case CMD_TYPE_BOOL:
                ASSERT(ptr->id - PARAM_FLAG_FIRST < arrsize(s_flags));
                s_flags[ptr->id - PARAM_FLAG_FIRST] = CmdParserGetValue(parser, ptr->id).u;
                break;

            case CMD_TYPE_STRING:
                ASSERT(ptr->id - PARAM_STRING_FIRST < arrsize(s_strings));
                StrCopy(s_strings[ptr->id - PARAM_STRING_FIRST], CmdParserGetValue(parser, ptr->id).str, PARAM_STRING_CHARS);
                break;

            case CMD_TYPE_UNSIGNED:
                ASSERT(ptr->id - PARAM_VALUE_FIRST < arrsize(s_values));
                s_values[ptr->id - PARAM_VALUE_FIRST] = CmdParserGetValue(parser, ptr->id).u;
                break;

            default:
                ASSERT_SWITCH(ptr->flags & CMD_TYPE_MASK);
        }
    }
    HandleClose(parser);
}

void ParamParse () {
    if (s_parsed)
        return;
    s_parsed = true;
    ParamParseText(nullptr);
}

unsigned ParamGetFlag (unsigned flag) {
    ASSERT(flag - PARAM_FLAG_FIRST < (sizeof(s_flags) / sizeof((s_flags)[0])));
    return s_flags[flag - PARAM_FLAG_FIRST];
}

const wchar_t * ParamGetString (unsigned string) {
    ASSERT(string - PARAM_STRING_FIRST < (sizeof(s_strings) / sizeof((s_strings)[0])));
    return s_strings[string - PARAM_STRING_FIRST];
}

unsigned ParamGetValue (unsigned value) {
    ASSERT(value - PARAM_VALUE_FIRST < (sizeof(s_values) / sizeof((s_values)[0])));
    return s_values[value - PARAM_VALUE_FIRST];
}

bool ParamSetFlag (unsigned flag, unsigned value) {
    ASSERT(flag - PARAM_FLAG_FIRST < (sizeof(s_flags) / sizeof((s_flags)[0])));
    s_flags[flag - PARAM_FLAG_FIRST] = value;
    return true;
}

bool ParamSetString (unsigned string, const wchar_t text[]) {
    ASSERT(string - PARAM_STRING_FIRST < (sizeof(s_strings) / sizeof((s_strings)[0])));
    StrCopy(s_strings[string - PARAM_STRING_FIRST], text, PARAM_STRING_CHARS);
    return true;
}

void ParamWipeString (unsigned string) {
    ASSERT(string - PARAM_STRING_FIRST < (sizeof(s_strings) / sizeof((s_strings)[0])));
    MemZeroSecure(s_strings[string - PARAM_STRING_FIRST], sizeof(s_strings[0]));
}
