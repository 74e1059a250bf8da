#include "testing/qvtest.h"

#include "client/param/param.h"
#include "client/param/param_local.h"

#include <set>
#include <string>

TEST(Param, TableNamesEachIdInItsRange) {
    unsigned          count;
    const CmdArgDef * rows = ParamGetArgTable(&count);
    ASSERT_EQ(count, 33u);
    std::set<std::wstring> names;
    std::set<unsigned>     ids;
    for (unsigned i = 0; i < count; ++i) {
        EXPECT_TRUE(names.insert(rows[i].name).second);
        EXPECT_TRUE(ids.insert(rows[i].id).second);
        switch (rows[i].flags & CMD_TYPE_MASK) {
            case CMD_TYPE_BOOL:
                EXPECT_LT(rows[i].id, PARAM_STRING_FIRST);
                break;
            case CMD_TYPE_STRING:
                EXPECT_GE(rows[i].id, PARAM_STRING_FIRST);
                EXPECT_LT(rows[i].id, PARAM_VALUE_FIRST);
                break;
            case CMD_TYPE_UNSIGNED:
                EXPECT_GE(rows[i].id, PARAM_VALUE_FIRST);
                EXPECT_LT(rows[i].id, 52u);
                break;
            default:
                ADD_FAILURE() << i;
        }
    }
}

TEST(Param, WindowedFlagForms) {
    ParamParseText(L"-windowed");
    EXPECT_NE(ParamGetFlag(PARAM_FLAG_WINDOWED), 0u);
    ParamParseText(L"/WINDOWED");
    EXPECT_NE(ParamGetFlag(PARAM_FLAG_WINDOWED), 0u);
    ParamParseText(L"-windowed-");
    EXPECT_EQ(ParamGetFlag(PARAM_FLAG_WINDOWED), 0u);
}

TEST(Param, PortForms) {
    for (const wchar_t * text : {L"-port=6112", L"-port:6112", L"-port 6112"}) {
        ParamParseText(text);
        EXPECT_EQ(ParamGetValue(PARAM_VALUE_PORT), 6112u) << (const void *) text;
    }
}

TEST(Param, BadPortIsReportedByTheParser) {
    unsigned          count;
    const CmdArgDef * rows   = ParamGetArgTable(&count);
    HCmdParser        parser = CmdParserCreate(rows, count);
    std::wstring      message;
    CmdParserParse(parser, nullptr,
                   [](const wchar_t text[], unsigned, const wchar_t[], const wchar_t[], void * param) {
                       *(std::wstring *) param = text;
                   },
                   L"-port 61x", &message);
    EXPECT_EQ(message, L"Argument port invalid value: 61x");
    EXPECT_EQ(CmdParserGetValue(parser, PARAM_VALUE_PORT).u, 61u);
    HandleClose(parser);
}

TEST(Param, OptionsReachTheirArrays) {
    ParamParseText(L"-nosoundnoui -email=a@b.c -password \"p w\" -fps 30 -authsrv host:6112");
    EXPECT_NE(ParamGetFlag(PARAM_FLAG_NOSOUND), 0u);
    EXPECT_NE(ParamGetFlag(PARAM_FLAG_NOUI), 0u);
    EXPECT_EQ(ParamGetFlag(PARAM_FLAG_MUTE), 0u);
    EXPECT_STREQ(ParamGetString(PARAM_STRING_EMAIL), L"a@b.c");
    EXPECT_STREQ(ParamGetString(PARAM_STRING_PASSWORD), L"p w");
    EXPECT_STREQ(ParamGetString(PARAM_STRING_AUTHSRV), L"host:6112");
    EXPECT_EQ(ParamGetValue(PARAM_VALUE_FPS), 30u);
    EXPECT_STREQ(ParamGetString(PARAM_STRING_PLAYBACK_FILE), L"");
}

TEST(Param, LongStringsAreCutTo259Units) {
    std::wstring name(300, L'x');
    ParamParseText((L"-character=" + name).c_str());
    EXPECT_EQ(std::wstring(ParamGetString(PARAM_STRING_CHARACTER)), name.substr(0, 259));

    ParamSetString(PARAM_STRING_RECORD_FILE, name.c_str());
    EXPECT_EQ(std::wstring(ParamGetString(PARAM_STRING_RECORD_FILE)), name.substr(0, 259));
}

TEST(Param, ParseHappensOnce) {
    ParamParse();
    ParamSetFlag(PARAM_FLAG_WINDOWED, 7);
    ParamSetString(PARAM_STRING_EMAIL, L"kept");
    ParamParse();
    EXPECT_EQ(ParamGetFlag(PARAM_FLAG_WINDOWED), 7u);
    EXPECT_STREQ(ParamGetString(PARAM_STRING_EMAIL), L"kept");
}
