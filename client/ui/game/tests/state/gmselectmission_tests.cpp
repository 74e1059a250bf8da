// The select mission window: the random row and the random foe, the double
// click that chooses, the heading that follows the selection, and the
// game view's check of the server's lists.

#include "client/const/constmission.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/gmselectmission_local.h"
#include "client/ui/game/tests/state/gmwindowtest.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frlocal.h"
#include "testing/testlog.h"

#include <optional>
#include <string>

namespace {

constexpr unsigned ROW_SELECT_MISSION = 42;

class SelectMissionTest : public GmWindowFixture {
protected:
    void SetUp () override {
        GmWindowFixture::SetUp();
        for (uint32_t mission : { 11u, 12u, 13u })
            m_param.missions.Add(mission);
        m_param.foes.Add({ 100, 9100, 9101 });
        m_param.foes.Add({ 200, 9200, 9201 });
        m_param.foes.Add({ 300, 9300, 9301 });
        m_parent = FrameCreate(m_root, 0, 0, RecordResult, nullptr, nullptr);
        m_window = FrameCreate(m_parent, 0x20, 0, SelectMissionProc, &m_param, nullptr);
        s_result.reset();
    }
    void TearDown () override {
        FrameDestroy(m_parent);
        GmWindowFixture::TearDown();
    }

    FrameId List () const { return CtlViewGetPage(FrameGetChild(m_window, 2)); }
    FrameId Foe () const { return FrameGetChild(m_window, 3); }
    void    Select (FrameChildCode code) { CtlFrameListSelectItem(List(), code); }
    void    Choose () { FrameSendMsg(FrameGetChild(m_window, 0), CTL_BTN_MSG_CLICK, nullptr, nullptr); }
    std::wstring Heading () const {
        TArray<wchar_t> text;
        CtlTextGetCodedText(FrameGetChild(Foe(), 3), &text);
        return text.Count() ? text.Ptr() : L"";
    }
    static std::wstring Name (unsigned mission) {
        return TextEncode(ConstMissionGetClientData(mission).nameTextId);
    }

    static int RecordResult (const FrameMsgHdr & hdr, void * msg, void * reply) {
        const auto * note = (const FrameNotifyMsg *) msg;
        if (hdr.msgId == FRAME_MSG_CHILD_NOTIFY && note->notifyId == SELECT_MISSION_NOTIFY_CHOSEN)
            s_result = *(const SelectMissionResult *) note->param;
        return FrameDefProc(hdr, msg, reply);
    }

    SelectMissionParam                                m_param;
    FrameId                                           m_parent = 0;
    FrameId                                           m_window = 0;
    static inline std::optional<SelectMissionResult> s_result;
};

TEST_F(SelectMissionTest, TheRandomRowAndTheRandomFoeDrawFromTheGenerator) {
    Seed(7, 11);
    const uint32_t mission = RandomNext(), foe = RandomNext();
    Select(SELECT_MISSION_RANDOM);
    Seed(7, 11);
    Choose();
    ASSERT_TRUE(s_result);
    EXPECT_EQ(m_param.missions[mission % 3], s_result->mission);
    EXPECT_EQ(m_param.foes[foe % 3].value, s_result->foeValue);
    EXPECT_FALSE(FrameIsValid(m_window));
}

TEST_F(SelectMissionTest, ADoubleClickChoosesTheRowAndThePickedFoe) {
    CtlDropListSetSelection(FrameGetChild(Foe(), 0), 2);
    FrameMouseMsg mouse = { 0, 1, 1, 1, 1, 1, 0 };
    FrameMsgSend(FrameLookup(CtlFrameListGetItemFrameId(List(), 12)), FRAME_MSG_MOUSE_DOWN, &mouse, nullptr);
    ASSERT_TRUE(s_result);
    EXPECT_EQ(12u, s_result->mission);
    EXPECT_EQ(200u, s_result->foeValue);
    EXPECT_FALSE(FrameIsValid(m_window));
}

TEST_F(SelectMissionTest, TheHeadingFollowsTheSelectionAndCancelSendsNothing) {
    FrameMouseMsg mouse = { 0, 0, 1, 1, 1, 1, 0 };
    FrameMsgSend(FrameLookup(CtlFrameListGetItemFrameId(List(), 13)), FRAME_MSG_MOUSE_DOWN, &mouse, nullptr);
    EXPECT_EQ(Name(13), Heading());
    Select(SELECT_MISSION_RANDOM);
    EXPECT_EQ(std::wstring(TextEncode(SELECT_MISSION_TEXT_RANDOM_NAME)), Heading());
    FrameSendMsg(FrameGetChild(m_window, 1), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_FALSE(FrameIsValid(m_window));
    EXPECT_FALSE(s_result);
}

TEST_F(SelectMissionTest, TheFoeDescriptionFollowsThePick) {
    const FrameId description = CtlViewGetPage(FrameGetChild(Foe(), 1));
    const auto    shown       = [&] {
        TArray<wchar_t> text;
        CtlTextMlGetText(description, &text);
        return std::wstring(text.Ptr());
    };
    EXPECT_EQ(std::wstring(TextEncode(839)), shown());
    FrameNotify(FrameGetChild(Foe(), 0), CTL_DROPLIST_NOTIFY_CHANGED, 3, nullptr);
    EXPECT_EQ(std::wstring(TextEncode(9301)), shown());
}

// The server's lists: nothing opens on an empty one or an unknown map.
TEST_F(SelectMissionTest, TheGameViewChecksTheServersLists) {
    SelectMissionParam empty;
    empty.foes.Add({ 1, 2, 3 });
    SelectMissionParam unknown;
    unknown.foes.Add({ 1, 2, 3 });
    unknown.missions.Add(12);
    unknown.missions.Add(MISSIONS);
    CTestLogLines log;
    EXPECT_FALSE(SelectMissionOpen(m_view, empty));
    EXPECT_EQ(1u, log.Count(L"Select mission: 0 missions, 1 foe options"));
    EXPECT_FALSE(SelectMissionOpen(m_view, unknown));
    EXPECT_EQ(1u, log.Count(L"Select mission: mission 877 unknown"));
    EXPECT_FALSE(GmFloatingDialogFind(m_view, ROW_SELECT_MISSION));
    unknown.missions.SetCount(1);
    EXPECT_TRUE(SelectMissionOpen(m_view, unknown));
    EXPECT_TRUE(GmFloatingDialogFind(m_view, ROW_SELECT_MISSION));
}

} // namespace
