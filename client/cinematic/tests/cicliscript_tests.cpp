#include "testing/qvtest.h"
#include "testing/testlog.h"
#include "client/cinematic/cicliscript.h"
#include "client/cinematic/cicommand.h"
#include "client/cinematic/tests/cinetest.h"

#include <vector>

namespace {

const wchar_t INVALID[] = L"Invalid cinematic script received";

class CineScript : public ::testing::Test {
protected:
    void Parse (ScriptBytes & script) { Parse(script.Bytes()); }
    void Parse (const std::vector<uint8_t> & bytes) {
        CineScriptParse(&m_script, (unsigned) bytes.size(), bytes.data());
    }
    CineScriptData m_script;
    CTestLogLines  m_log;
};

TEST_F(CineScript, TheTagFlagDecidesTheStatementSize) {
    for (uint8_t flag : { 0, 1 }) {
        ScriptBytes          script(flag);
        std::vector<uint8_t> & bytes = script.Head(CINE_STMT_CINEMATIC_TIME, 0, 1500, 7).Word(250).Bytes();
        const uint8_t * cursor = bytes.data() + 1;
        CineScriptData  data;
        CineStatement   statement;
        ASSERT_EQ(1, CineScriptReadStatement(&data, flag, &cursor, bytes.data() + bytes.size(), &statement));
        EXPECT_EQ(flag ? 9 : 8, cursor - (bytes.data() + 1));
        EXPECT_EQ(CINE_STMT_CINEMATIC_TIME, statement.type);
        EXPECT_EQ(flag ? 7u : 0u, statement.tag);
        EXPECT_FLOAT_EQ(1.5f, statement.time);
        EXPECT_EQ(250u, statement.a.u);
    }
}

TEST_F(CineScript, OperandsReachTheirSlots) {
    ScriptBytes script;
    script.Head(CINE_STMT_CAMERA_ANGLE, 1, 0).Word(300).Word((uint16_t) -190).Byte(0xC4).Byte(0x0A);
    script.Head(CINE_STMT_CAMERA_FOV, 1, 10).Byte(0xC4).Byte(8);
    script.Head(CINE_STMT_LOOK_AT_POSITION_RELATIVE, 1, 20).Byte(4).Byte(9).Byte(6);
    script.Head(CINE_STMT_SOUND_PLAY_AT_POSITION, 1, 30).Dword(0xFFFFFFFE).Dword(0x12345678).Byte(80);
    Parse(script);
    EXPECT_EQ(0u, m_log.Count(INVALID));
    ASSERT_EQ(4u, m_script.statements.Count());

    const CineStatement & angle = m_script.statements[0];
    EXPECT_FLOAT_EQ(300.0f, angle.a.f);
    EXPECT_NEAR(170.0f * 3.14159265f / 180, angle.b.f, 1e-5) << "-190 degrees comes back into [-pi, pi]";
    EXPECT_NEAR(-1.0472f, angle.c.f, 1e-4);
    EXPECT_EQ(0x0Au, angle.d.u);

    const CineStatement & fov = m_script.statements[1];
    EXPECT_NEAR(-1.0472f, fov.a.f, 1e-4) << "the byte is signed; the range check comes later";
    EXPECT_EQ(8u, fov.b.u);
    EXPECT_FLOAT_EQ(0.01f, fov.time);

    const CineStatement & relative = m_script.statements[2];
    EXPECT_EQ(4u, relative.a.u);
    EXPECT_EQ(9u, relative.b.u);
    EXPECT_EQ(6u, relative.c.u);

    const CineStatement & sound = m_script.statements[3];
    EXPECT_EQ(0xFFFFFFFEu, sound.a.u);
    EXPECT_EQ(0x12345678u, sound.b.u);
    EXPECT_EQ(80u, sound.c.u);
}

TEST_F(CineScript, StringsGoToThePoolAndPositionsAreNotKept) {
    ScriptBytes script;
    script.Head(CINE_STMT_POSITION_DEFINE, 0, 0).Byte(3).Float(1.5f).Float(-2).Float(7);
    script.Head(CINE_STMT_CHARACTER_SAY_QUEUED, 0, 5).Dword(11).Text(L"first").Text(L"");
    script.Head(CINE_STMT_POSITION_DEFINE, 0, 0).Byte(3).Float(4).Float(5).Float(6);
    script.Head(CINE_STMT_TEXT_PANEL, 0, 9).Text(L"title").Text(L"body").Word(2);
    Parse(script);
    ASSERT_EQ(2u, m_script.statements.Count());
    const CineStatement & say = m_script.statements[0];
    EXPECT_EQ(11u, say.a.u);
    EXPECT_STREQ(L"first", CineScriptGetString(m_script, say.b.u));
    EXPECT_STREQ(L"", CineScriptGetString(m_script, say.c.u));
    const CineStatement & panel = m_script.statements[1];
    EXPECT_STREQ(L"title", CineScriptGetString(m_script, panel.a.u));
    EXPECT_STREQ(L"body", CineScriptGetString(m_script, panel.b.u));
    EXPECT_EQ(2u, panel.c.u);
    EXPECT_STREQ(L"", CineScriptGetString(m_script, 0xFFFFFFFF));

    // The second definition of token 3 replaced the first.
    ASSERT_NE(nullptr, CineScriptFindPosition(m_script, 3));
    const MathVec3 point = *CineScriptFindPosition(m_script, 3);
    EXPECT_EQ(4.0f, point.x);
    EXPECT_EQ(5.0f, point.y);
    EXPECT_EQ(6.0f, point.z);
    EXPECT_EQ(nullptr, CineScriptFindPosition(m_script, 4));

    // Character tokens: a later binding replaces the earlier one.
    EXPECT_TRUE(CineScriptAddCharacter(&m_script, 70000, 12, L"Ana"));
    EXPECT_TRUE(CineScriptAddCharacter(&m_script, 70000, 13, L"Bo"));
    EXPECT_EQ(13u, CineScriptFindAgent(m_script, 70000));
    EXPECT_EQ(0u, CineScriptFindAgent(m_script, 5));
    EXPECT_STREQ(L"Bo", CineScriptGetString(m_script, m_script.characters[70000].nameIndex));
    EXPECT_EQ(1u, m_script.boundTokens.Count());
}

// A server that keeps binding makes the script no larger than its bounds:
// rebinding one token takes no room, new tokens and texts stop at the caps.
TEST_F(CineScript, BindingsStayWithinTheScriptsBounds) {
    const unsigned pool = m_script.strings.Count();
    for (unsigned i = 0; i < 100000; ++i)
        ASSERT_TRUE(CineScriptAddCharacter(&m_script, 7, i, i % 2 ? L"Ana" : L"Bartholomew"));
    EXPECT_EQ(99999u, CineScriptFindAgent(m_script, 7));
    EXPECT_STREQ(L"Ana", CineScriptGetString(m_script, m_script.characters[7].nameIndex));
    EXPECT_EQ(pool + 12, m_script.strings.Count()) << "the longer name's room is used again";
    EXPECT_EQ(1u, m_script.boundTokens.Count());

    for (uint32_t token = 1; token < CINE_SCRIPT_MAX_CHARACTERS; ++token)
        ASSERT_TRUE(CineScriptAddCharacter(&m_script, 1000 + token, token, L"Extra"));
    EXPECT_FALSE(CineScriptAddCharacter(&m_script, 5000, 1, L"One too many"));
    EXPECT_EQ(0u, CineScriptFindAgent(m_script, 5000));
    EXPECT_EQ(CINE_SCRIPT_MAX_CHARACTERS, m_script.boundTokens.Count());

    // Names that outgrow their places fill the pool up to its cap.
    std::wstring long_(CINE_SCRIPT_MAX_STRING_UNITS / CINE_SCRIPT_MAX_CHARACTERS * 2, L'x');
    bool refused = false;
    for (uint32_t token = 1; token < CINE_SCRIPT_MAX_CHARACTERS && !refused; ++token)
        refused = !CineScriptAddCharacter(&m_script, 1000 + token, token, long_.c_str());
    EXPECT_TRUE(refused);
    EXPECT_LE(m_script.strings.Count(), CINE_SCRIPT_MAX_STRING_UNITS);
}

TEST_F(CineScript, ScenesTakeTheirLastRun) {
    ScriptBytes script;
    script.Head(CINE_STMT_MARK, 0, 0).Dword(1);
    script.Head(CINE_STMT_MARK, 2, 0).Dword(2);
    script.Head(CINE_STMT_MARK, 2, 0).Dword(3);
    script.Head(CINE_STMT_MARK, 0, 0).Dword(4);
    script.Head(CINE_STMT_MARK, 2, 0).Dword(5);
    Parse(script);
    ASSERT_EQ(5u, m_script.statements.Count());
    ASSERT_EQ(3u, m_script.scenes.Count());
    EXPECT_EQ(3u, m_script.scenes[0].first);
    EXPECT_EQ(1u, m_script.scenes[0].count);
    EXPECT_EQ(0u, m_script.scenes[1].count) << "a scene without statements";
    EXPECT_EQ(4u, m_script.scenes[2].first);
    EXPECT_EQ(1u, m_script.scenes[2].count);
}

// Downloaded scripts: each broken one logs once and keeps what came before.
TEST_F(CineScript, BrokenScriptsAreLoggedAndCut) {
    struct Case {
        const char *         name;
        std::vector<uint8_t> tail;  // after one good Mark statement
        unsigned             pool;  // pool units left
    };
    const Case cases[] = {
        { "truncated time", { CINE_STMT_MARK, 0, 1, 2 }, 0 },
        { "truncated operand", { CINE_STMT_FADE, 0, 0, 0, 0, 0, 1 }, 0 },
        { "number without a definition", { 2, 0, 0, 0, 0, 0 }, 0 },
        { "number past the table", { 95, 0, 0, 0, 0, 0 }, 0 },
        { "number 255", { 255 }, 0 },
        { "sound category 4", { CINE_STMT_SOUND_CATEGORY_VOLUME, 0, 0, 0, 0, 0, 4, 50, 0, 0 }, 0 },
        { "volume 101", { CINE_STMT_SOUND_CATEGORY_VOLUME, 0, 0, 0, 0, 0, 3, 101, 0, 0 }, 0 },
        { "string without its end", { CINE_STMT_CHARACTER_SAY_QUEUED, 0, 0, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 0, 'b', 0 }, 0 },
    };
    for (const Case & test : cases) {
        ScriptBytes script;
        script.Head(CINE_STMT_MARK, 0, 0).Dword(9);
        std::vector<uint8_t> bytes = script.Bytes();
        bytes.insert(bytes.end(), test.tail.begin(), test.tail.end());
        CineScriptData data;
        CineScriptParse(&data, (unsigned) bytes.size(), bytes.data());
        EXPECT_EQ(1u, m_log.Count(INVALID)) << test.name;
        ASSERT_EQ(1u, data.statements.Count()) << test.name;
        EXPECT_EQ(9u, data.statements[0].a.u) << test.name;
        EXPECT_EQ(test.pool, data.strings.Count()) << test.name;
    }

    ScriptBytes limits;
    limits.Head(CINE_STMT_SOUND_CATEGORY_VOLUME, 0, 0).Byte(3).Byte(100).Word(0);
    CineScriptData atLimits;
    CineScriptParse(&atLimits, (unsigned) limits.Bytes().size(), limits.Bytes().data());
    EXPECT_EQ(1u, atLimits.statements.Count());
    EXPECT_EQ(0u, m_log.Count(INVALID)) << "category 3, volume 100";

    Parse(std::vector<uint8_t>{});
    EXPECT_EQ(1u, m_log.Count(INVALID)) << "empty";
    EXPECT_EQ(0u, m_script.statements.Count());
    CineScriptData flagOnly;
    const uint8_t  flag = 1;
    CineScriptParse(&flagOnly, 1, &flag);
    EXPECT_EQ(0u, m_log.Count(INVALID)) << "a script of no statements is not broken";
}

TEST_F(CineScript, Palette) {
    const std::pair<unsigned, CinePaletteEntry> cases[] = {
        { 0, { 0xFF000000, 7 } }, { 3, { 0x23288CFF, 4 } }, { 7, { 0xFF5E2612, 7 } },
        { 9, { 0xFFFFFFFF, 4 } }, { 10, { 0xFF000000, 7 } }, { 12, { 0xFF000000, 7 } },
    };
    for (const auto & [index, entry] : cases) {
        EXPECT_EQ(entry.argb, CineGetPaletteEntry(index).argb) << index;
        EXPECT_EQ(entry.mode, CineGetPaletteEntry(index).mode) << index;
    }
}

TEST_F(CineScript, StatementPastTheTableIsACallerError) {
    EXPECT_ASSERT(CineGetStatementDef(CINE_STATEMENTS), "statement < CINE_STATEMENTS");
}

} // namespace
