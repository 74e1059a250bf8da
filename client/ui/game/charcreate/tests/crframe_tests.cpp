// The creation frame, its state bar and the PvP or PvM page in a frame tree
// under a recording parent: the steps and their controls, the scene's camera
// framing, the create request with its order byte, and the answers of the
// server and of the play request, including a summary too large to keep.

#include "client/ui/game/charcreate/charcreate.h"
#include "client/ui/game/charcreate/crlocal.h"

#include "client/item/itcli_local.h"
#include "client/mission/mscli_local.h"
#include "client/mission/mscliserver.h"
#include "client/net/cli/gcapi.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uicardselect.h"
#include "client/ui/tests/uipreftest.h"
#include "client/ui/uierror.h"
#include "client/ui/uigame.h"
#include "client/ui/uipregame.h"
#include "engine/frame/frinput.h"
#include "client/ui/controls/tests/uictltexttest.h"
#include "engine/frame/frdrive.h"
#include "engine/frame/frlocal.h"
#include "testing/gamestatetest.h"
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char     CRFRAMETEST_ARCHIVE[] = "crframe";
constexpr uint32_t CRFRAMETEST_SLOT      = 2;

struct CrFrameTestNote {
    unsigned     notifyId;
    uintptr_t    value;
    std::wstring name;
    uint32_t     map          = 0;
    uint32_t     summaryBytes = 0;
    uint8_t      id0          = 0;
};

std::vector<CrFrameTestNote> s_crNotes;
std::vector<uintptr_t>       s_crViews;

void CrFrameTestRecord (const FrameNotifyMsg & note) {
    CrFrameTestNote record = { note.notifyId, note.value, L"" };
    if (note.notifyId == CHAR_CREATE_NOTIFY_CREATED && note.param) {
        const UiCharCreated & created = *(const UiCharCreated *) note.param;
        record.name         = created.name;
        record.map          = created.map;
        record.summaryBytes = created.summaryBytes;
        record.id0          = created.characterId[0];
    }
    s_crNotes.push_back(record);
}

// The pre-game scene as creation sees it: a slot for the new character and
// the camera framing.
int CrFrameTestSceneProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == UI_PREGAME_MSG_CREATION_SLOT) {
        *(uint32_t *) reply = CRFRAMETEST_SLOT;
        return 1;
    }
    if (hdr.msgId == UI_PREGAME_MSG_SET_VIEW) {
        s_crViews.push_back(FrameMsgValue(msg));
        return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

class CrFrameTest : public UiPrefTest<CRFRAMETEST_ARCHIVE, UiCtlTextFixture> {
protected:
    void SetUp () override {
        UiPrefTest::SetUp();
        if (HasFatalFailure())
            return;
        GameStateAccount() = GameStateAccountState();
        s_crNotes.clear();
        s_crViews.clear();
        onNote = [] (const FrameNotifyMsg & note) { CrFrameTestRecord(note); };
        InText([&] {
            // The own inventory, which the doll dresses from.
            ItInvCreate(1, false);
            m_scene = FrameCreate(parent, 0, 1, CrFrameTestSceneProc, nullptr, nullptr);
        });
    }
    void TearDown () override {
        InText([&] {
            FrameDestroyChildren(parent);
            if (ItemCliInventory * inventory = ItInvFind(1))
                ItInvDestroy(inventory);
        });
        UiPrefTest::TearDown();
    }

    FrameId Open (uint32_t pvp) {
        const uint32_t param[2] = { pvp, m_scene };
        InText([&] { m_frame = Control("Create", CharCreateProc, 0x80, { 0, 0 }, { 1024, 768 }, param); });
        return m_frame;
    }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frame, code); }
    bool    Shown (FrameChildCode code) const { return Child(code) && FrameIsShown(Child(code)); }
    void    Press (FrameChildCode code) { InText([&] { FrameNotify(Child(code), FRAME_NOTIFY_EX, 0, nullptr); }); }
    void    ClickLabel (unsigned state, uint32_t button = 0) {
        FrameMouseMsg mouse = {};
        mouse.button        = button;
        // The click notification as the mouse input sends it.
        InText([&] {
            const FrameId label = FrameGetChild(Child(CR_CHILD_STATE), (FrameChildCode) state);
            FrameMsgNotify(FrameLookup(label), FRAME_NOTIFY_CLICK, 0, &mouse);
        });
    }
    void Broadcast (unsigned msgId, void * msg, void * reply = nullptr) {
        InText([&] { FrameBroadcastMsg(msgId, msg, reply); });
    }
    std::vector<unsigned> Notes () {
        std::vector<unsigned> ids;
        for (const CrFrameTestNote & note : s_crNotes)
            ids.push_back(note.notifyId);
        return ids;
    }
    void Created (uint32_t summaryBytes) {
        static const uint8_t summary[NET_CHARACTER_SUMMARY_MAX + 8] = { 6 };
        const CrCreatedMsg msg = { { 0x11, 2, 3, 4 }, L"Hero", 77, summaryBytes, summary };
        Broadcast(UI_MSG_CHAR_CREATE_PARAMS, (void *) &msg);
    }
    void PlayAnswer (int32_t error) {
        GcSelectCharacterResult result = {};
        result.error                   = error;
        FrameMsgPostedEvent posted     = { NET_EVENT_CHARACTER_SELECTED, 0, sizeof(result), &result };
        InText([&] { FrameBroadcastSystemMsg(FRAME_MSG_POSTED_EVENT, &posted, nullptr); });
    }
    void Notify (FrameChildCode code, unsigned notifyId) {
        InText([&] { FrameNotify(Child(code), notifyId, 0, nullptr); });
    }
    std::wstring PrefText (unsigned id) {
        std::wstring text;
        InText([&] { text = PrefGetString(id); });
        return text;
    }

    FrameId m_scene = 0;
    FrameId m_frame = 0;
};

TEST_F(CrFrameTest, EachStepShowsItsOwnControls) {
    Open(1);
    InText([] { EXPECT_EQ(PrefGetFlag(14), 1u); });
    for (FrameChildCode code : { CR_CHILD_CHAPTER, CR_CHILD_STATE, CR_CHILD_CANCEL, CR_CHILD_NEXT, CR_CHILD_TITLE })
        EXPECT_TRUE(Shown(code)) << "child " << code;
    EXPECT_TRUE(Child(CR_CHILD_DOLL)) << "made with the frame";
    EXPECT_FALSE(Shown(CR_CHILD_DOLL));
    EXPECT_FALSE(Child(CR_CHILD_PREV));

    // {child that advances, step reached, children shown, children hidden}
    const struct {
        FrameChildCode                from;
        std::vector<FrameChildCode> shown;
        std::vector<FrameChildCode> hidden;
    } steps[] = {
        { CR_CHILD_CHAPTER, { CR_CHILD_PROFESSION, CR_CHILD_PREV, CR_CHILD_NEXT }, { CR_CHILD_CHAPTER, CR_CHILD_CANCEL } },
        { CR_CHILD_PROFESSION, { CR_CHILD_SEX }, { CR_CHILD_PROFESSION } },
        { CR_CHILD_SEX, { CR_CHILD_APPEARANCE, CR_CHILD_DOLL }, { CR_CHILD_SEX } },
        { CR_CHILD_NEXT, { CR_CHILD_BODY_SCALE, CR_CHILD_ITEM_COLOR, CR_CHILD_DOLL }, { CR_CHILD_APPEARANCE } },
        { CR_CHILD_NEXT, { CR_CHILD_NAME, CR_CHILD_CAMERA_HELP, CR_CHILD_CREATE, CR_CHILD_DOLL },
          { CR_CHILD_NEXT, CR_CHILD_ITEM_COLOR } },
    };
    for (const auto & step : steps) {
        Press(step.from);
        for (FrameChildCode code : step.shown)
            EXPECT_TRUE(Shown(code)) << "child " << code;
        for (FrameChildCode code : step.hidden)
            EXPECT_FALSE(Shown(code)) << "child " << code;
    }
    EXPECT_FALSE(FrameIsEnabled(Child(CR_CHILD_CREATE))) << "no valid name yet";
    Press(CR_CHILD_PREV);
    EXPECT_TRUE(Shown(CR_CHILD_ITEM_COLOR));
    EXPECT_TRUE(Notes().empty());

    // Cancel is on the first step only: going back there, then out.
    ClickLabel(0);
    Press(CR_CHILD_CANCEL);
    EXPECT_EQ(Notes(), (std::vector<unsigned>{ CHAR_CREATE_NOTIFY_BACK }));
    uint32_t cancelled = 0;
    Broadcast(UI_MSG_CHAR_CREATE_START, nullptr, &cancelled);
    EXPECT_EQ(cancelled, 1u);
}

TEST_F(CrFrameTest, TheBarJumpsToAnyStepAndFramesTheScene) {
    Open(0);
    InText([] { EXPECT_EQ(PrefGetFlag(14), 0u); });
    EXPECT_EQ(s_crViews, (std::vector<uintptr_t>{ PREGAME_VIEW_ORBIT }));
    s_crViews.clear();
    ClickLabel(4);
    EXPECT_TRUE(Shown(CR_CHILD_BODY_SCALE)) << "a step ahead, straight away";
    ClickLabel(2, 1);
    EXPECT_FALSE(Shown(CR_CHILD_SEX)) << "only the left button";
    for (unsigned state : { 1u, 3u, 5u, 0u, 2u })
        ClickLabel(state);
    // Each change reaches the bar twice (its click and the state broadcast):
    // only the distinct framings matter.
    std::vector<uintptr_t> views;
    for (uintptr_t view : s_crViews)
        if (views.empty() || views.back() != view)
            views.push_back(view);
    EXPECT_EQ(views, (std::vector<uintptr_t>{ PREGAME_VIEW_FULL_BODY, PREGAME_VIEW_CHARACTER, PREGAME_VIEW_CLOSE_UP,
                                              PREGAME_VIEW_CHARACTER }))
        << "after the appearance step, the first steps keep the character view";
}

TEST_F(CrFrameTest, CreatingInsertsTheOrderByteAndWaitsForTheAnswer) {
    GameStateAccount().characters = { { L"Alpha", {}, 0 }, { L"Zulu", {}, 0 } };
    InText([] { PrefSetString(1, L"\x1\x2"); });
    Open(0);
    ClickLabel(5);
    Press(CR_CHILD_CREATE);
    EXPECT_FALSE(FrameIsEnabled(Child(CR_CHILD_PREV))) << "the controls wait for the answer";
    // The stand-in's empty name sorts before both characters.
    EXPECT_EQ(PrefText(1), std::wstring(L"\x3\x1\x2")) << "the scene's slot + 1";
}

TEST_F(CrFrameTest, ACreatedCharacterIsSelectedThenEntersWithItsRecord) {
    // {play result, notifications, play error box}
    const struct {
        int32_t               error;
        std::vector<unsigned> notes;
        bool                  box;
    } cases[] = {
        { 0, { CHAR_CREATE_NOTIFY_CREATED }, false },
        { 1, { CHAR_CREATE_NOTIFY_LEAVE }, false },
        { 9, {}, true },
    };
    for (const auto & c : cases) {
        s_crNotes.clear();
        GameStateAccount().characterCalls.clear();
        Open(0);
        Created(3);
        EXPECT_EQ(PrefText(2), L"Hero");
        EXPECT_TRUE(Child(CR_CHILD_WAIT));
        EXPECT_EQ(GameStateAccount().characterCalls, (std::vector<std::wstring>{ L"select Hero" }));
        uint32_t waiting = 0;
        Broadcast(UI_MSG_CHAR_CREATE_PREPARE, nullptr, &waiting);
        EXPECT_EQ(waiting, 1u);
        PlayAnswer(c.error);
        EXPECT_FALSE(Child(CR_CHILD_WAIT));
        EXPECT_EQ(Notes(), c.notes) << "result " << c.error;
        EXPECT_EQ(Child(CR_CHILD_PLAY_ERROR) != 0, c.box) << "result " << c.error;
        if (c.error == 0) {
            ASSERT_EQ(s_crNotes.size(), 1u);
            EXPECT_EQ(s_crNotes[0].name, L"Hero");
            EXPECT_EQ(s_crNotes[0].map, 77u);
            EXPECT_EQ(s_crNotes[0].summaryBytes, 3u);
            EXPECT_EQ(s_crNotes[0].id0, 0x11);
        }
        if (c.box) {
            Notify(CR_CHILD_PLAY_ERROR, UI_BOX_NOTIFY_OTHER);
            EXPECT_EQ(Notes(), (std::vector<unsigned>{ CHAR_CREATE_NOTIFY_LEAVE }));
        }
        PlayAnswer(0);
        EXPECT_EQ(s_crNotes.size(), c.notes.size() + (c.box ? 1 : 0)) << "one answer only";
        InText([&] { FrameDestroy(m_frame); });
    }
}

TEST_F(CrFrameTest, AFailedCreationOffersARetry) {
    Open(0);
    ClickLabel(5);
    Press(CR_CHILD_CREATE);
    uint32_t code = 31;
    Broadcast(UI_MSG_CHAR_CREATE_LIST_NEXT, &code);
    ASSERT_TRUE(Child(CR_CHILD_CREATE_ERROR));
    EXPECT_TRUE(FrameIsEnabled(Child(CR_CHILD_PREV))) << "the choices are kept and usable";
    Notify(CR_CHILD_CREATE_ERROR, UI_BOX_NOTIFY_OTHER);
    EXPECT_FALSE(FrameIsEnabled(Child(CR_CHILD_PREV))) << "asked again";

    // A created character whose summary is too large for its record is a
    // failed creation: nothing is selected.
    InText([&] { FrameDestroy(Child(CR_CHILD_CREATE_ERROR)); });
    GameStateAccount().characterCalls.clear();
    Created(NET_CHARACTER_SUMMARY_MAX + 1);
    EXPECT_TRUE(Child(CR_CHILD_CREATE_ERROR));
    EXPECT_FALSE(Child(CR_CHILD_WAIT));
    EXPECT_TRUE(GameStateAccount().characterCalls.empty());
    EXPECT_TRUE(Notes().empty());
}

// ---------------------------------------------------------------------------
// The PvP or PvM page
// ---------------------------------------------------------------------------

class CrPvpTest : public CrFrameTest {
protected:
    FrameId OpenPage (uint32_t normalMask, uint32_t pvpMask) {
        InText([&] {
            MissionCliContext * mission             = MissionCliGetContext();
            mission->chapterMask[MISSION_MASK_BASE] = normalMask;
            mission->chapterMask[MISSION_MASK_C]    = 0;
            mission->chapterMask[MISSION_MASK_D]    = 0;
            mission->chapterMask[MISSION_MASK_ALT]  = pvpMask;
            m_frame = Control("Pvp", UiCharPvpChoiceProc, 0, { 0, 0 }, { 1024, 768 });
        });
        return m_frame;
    }
    int32_t Selection () {
        int32_t selection = -1;
        InText([&] { FrameSendMsg(Child(2), UI_CARD_SELECT_MSG_GET_SELECTION, nullptr, &selection); });
        return selection;
    }
    void Highlight (uint32_t index) {
        UiCardSelectHighlight highlight = { 1, index };
        InText([&] { FrameNotify(Child(2), UI_CARD_SELECT_NOTIFY_HIGHLIGHT, (uintptr_t) &highlight, nullptr); });
    }
};

TEST_F(CrPvpTest, APvpOnlyAccountStartsOnThePvpCard) {
    OpenPage(0, 0x3);
    EXPECT_EQ(Selection(), 1);
    UiCardSelectSelect select = { 1, 0 };
    InText([&] { FrameNotify(Child(2), UI_CARD_SELECT_NOTIFY_SELECT, (uintptr_t) &select, nullptr); });
    EXPECT_TRUE(Notes().empty()) << "the normal card cannot be chosen";

    Highlight(0);
    ASSERT_TRUE(Child(5)) << "its restriction text";
    EXPECT_FALSE(Child(6));
    Highlight(1);
    EXPECT_TRUE(Child(5)) << "faded out, kept for the next hover";

    Press(4);
    ASSERT_EQ(s_crNotes.size(), 1u);
    EXPECT_EQ(s_crNotes[0].notifyId, (unsigned) UI_CHAR_PVP_CHOICE_NOTIFY_CHOSEN);
    EXPECT_EQ(s_crNotes[0].value, 1u);
    Press(3);
    EXPECT_EQ(s_crNotes.back().notifyId, (unsigned) UI_CHAR_PVP_CHOICE_NOTIFY_BACK);
    EXPECT_FALSE(FrameIsEnabled(m_frame));
}

TEST_F(CrPvpTest, AnAccountWithBothKindsStartsOnTheNormalCard) {
    OpenPage(0x3, 0x3);
    EXPECT_EQ(Selection(), 0);
    Highlight(0);
    Highlight(1);
    EXPECT_FALSE(Child(5));
    EXPECT_FALSE(Child(6));
    Press(4);
    ASSERT_EQ(s_crNotes.size(), 1u);
    EXPECT_EQ(s_crNotes[0].value, 0u);
}

} // namespace
