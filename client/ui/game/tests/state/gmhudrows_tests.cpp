// What the party rows send to the heads-up controls: the agent status bar's
// absent, player and selected messages and the name-and-profession text.

#include "client/ui/game/gmagentnameprof.h"
#include "client/ui/game/gmagentstatus.h"
#include "client/ui/game/gmprof.h"

#include "client/char/charagent.h"
#include "client/char/charcli.h"
#include "client/ui/game/tests/state/gmwindowtest.h"
#include "engine/controls/ctltext.h"

#include <string>

namespace {

class GmHudRowsTest : public GmWindowFixture {
protected:
    FrameId Control (FrameProc proc) {
        const FrameId id = FrameCreate(m_root, 0, 2, proc, nullptr, nullptr);
        FrameSetRect(id, { 0, 0 }, { 200, 40 });
        FrameRectLayoutPass();
        return id;
    }
    static std::wstring Coded (FrameId text) {
        TArray<wchar_t> coded;
        CtlTextGetCodedText(text, &coded);
        return coded.Count() ? coded.Ptr() : L"";
    }
    static Argb Color (FrameId text) {
        Argb color = 0;
        FrameSendMsg(text, CTLTEXT_MSG_GET_COLOR, nullptr, &color);
        return color;
    }
    static void Send (FrameId id, unsigned msgId, uint32_t word) {
        FrameSendMsg(id, msgId, &word, nullptr);
    }
};

TEST_F(GmHudRowsTest, StatusBarShowsAPlayersCharacterGreyedWhenAbsent) {
    const FrameId status = Control(GmAgentStatusProc);
    const FrameId name   = FrameGetChild(status, GM_AGENT_STATUS_CHILD_NAME);
    Send(status, GM_AGENT_STATUS_MSG_SET_PLAYER, OWN_PLAYER);
    EXPECT_EQ(std::wstring(CharCliAgentGetName(OWN_AGENT)), Coded(name));
    const Argb normal = Color(name);

    Send(status, GM_AGENT_STATUS_MSG_SET_SELECTED, 1);
    Send(status, GM_AGENT_STATUS_MSG_SET_PRESENT, 0);
    EXPECT_EQ(0xFFA0A0A0u, Color(name));
    Send(status, GM_AGENT_STATUS_MSG_SET_SELECTED, 0);
    EXPECT_EQ(0xFFA0A0A0u, Color(name));  // the selection leaves the grey alone
    Send(status, GM_AGENT_STATUS_MSG_SET_PRESENT, 5);
    EXPECT_EQ(normal, Color(name));

    // A player the client does not know: nothing shown.
    Send(status, GM_AGENT_STATUS_MSG_SET_PLAYER, 44);
    EXPECT_EQ(L"", Coded(name));
}

TEST_F(GmHudRowsTest, NameAndProfessionFollowThePlayerAndTakeOneColour) {
    const FrameId line       = Control(GmAgentNameProfProc);
    const FrameId name       = FrameGetChild(line, GM_AGENT_NAME_PROF_CHILD_NAME);
    const FrameId profession = FrameGetChild(line, GM_AGENT_NAME_PROF_CHILD_PROFESSION);
    // Known but not yet named: the professions alone.
    Send(line, GM_AGENT_NAME_PROF_MSG_SET_PLAYER, OWN_PLAYER);
    EXPECT_EQ(L"", Coded(name));
    EXPECT_EQ(std::wstring(GmFormatAgentProfession(OWN_AGENT, false)), Coded(profession));

    ASSERT_TRUE(Receive({ 88, OWN_PLAYER, OWN_AGENT, 0, 1, 0, 0, (uintptr_t) L"Ayla" }));
    ASSERT_NE(nullptr, CharCliPlayerGetName(OWN_PLAYER));
    Send(line, GM_AGENT_NAME_PROF_MSG_SET_PLAYER, OWN_PLAYER);
    EXPECT_EQ(std::wstring(CharCliPlayerGetName(OWN_PLAYER)), Coded(name));
    EXPECT_EQ(std::wstring(GmFormatAgentProfession(OWN_AGENT, false)), Coded(profession));

    const Argb warning = 0xFFFC423B;
    FrameSendMsg(line, GM_AGENT_NAME_PROF_MSG_SET_COLOR, (void *) &warning, nullptr);
    EXPECT_EQ(warning, Color(name));
    EXPECT_EQ(warning, Color(profession));

    Send(line, GM_AGENT_NAME_PROF_MSG_SET_PLAYER, 44);
    EXPECT_EQ(L"", Coded(name));
    EXPECT_EQ(L"", Coded(profession));
}

} // namespace
