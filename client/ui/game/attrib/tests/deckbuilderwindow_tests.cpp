// The deck builder window over the real game state.

#include "client/ui/game/attrib/deckbuilder_local.h"
#include "client/ui/game/attrib/tests/attribtest.h"

#include "client/account/acctcli_local.h"
#include "client/char/chclirecv.h"
#include "client/comm/commcli.h"
#include "client/const/constmission.h"
#include "client/ui/game/controls/gmctlsklist.h"
#include "client/ui/game/controls/gmctlskcard.h"
#include "client/ui/game/gmcontext.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/gmposseroster.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frlocal.h"
#include "engine/gr/gr.h"
#include "engine/gr/tests/grddirec.h"

namespace {

constexpr unsigned ROW_DECK_BUILDER = 10;

class DeckBuilderWindow : public AttribFixture {
protected:
    void SetUp () override {
        AttribFixture::SetUp();
        // Skill pictures look up the device's texture formats.
        DdiRecReset();
        m_device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
        ASSERT_TRUE(m_device);
        GmContextCreate();
        s_tomeAgents.clear();
        s_chat.clear();
        m_listener = FrameCreate(0, 0, 0, Listen, nullptr, nullptr);
        FrameRegisterMsg(m_listener, UI_MSG_SKILL_TOME_TO_BAR);
        FrameRegisterMsg(m_listener, UI_MSG_CHAT_MESSAGE);
    }
    void TearDown () override {
        FrameDestroy(m_listener);
        GmContextDestroy();
        FrameFreeModelCache();
        HandleClose(m_device);
        AttribFixture::TearDown();
    }
    FrameId Open () {
        const FrameId window = GmFloatingDialogOpen(m_view, ROW_DECK_BUILDER);
        FrameRectLayoutPass();
        return window;
    }
    void Close () { GmFloatingDialogClose(m_view, ROW_DECK_BUILDER); }
    static std::vector<uint32_t> Values (FrameId list) {
        std::vector<uint32_t> values;
        for (unsigned i = 0; i < CtlDropListGetCount(list); ++i)
            values.push_back(CtlDropListGetItemValue(list, i));
        return values;
    }
    static uint32_t Drag (FrameId window, uint32_t kind) {
        uint32_t             result = 0;
        const GmCtlSkillDragData data = { 1, OWN_AGENT, GM_CTL_SKILL_DRAG_KIND };
        FrameDragMsg         drag   = { 0, 0, kind, &data, (uintptr_t) &result, 0, 0 };
        FrameMsgSend(FrameLookup(window), FRAME_MSG_DRAG_OVER, &drag, nullptr);
        return result;
    }

    static FrameId Pane (FrameId window) { return FrameGetChild(window, DECK_CHILD_SKILLS); }
    static FrameId PaneChild (FrameId window, FrameChildCode code) { return FrameGetChild(Pane(window), code); }
    // The coded text of hot key k's description.
    static std::wstring Description (FrameId window, unsigned key) {
        const FrameId   page = CtlViewGetPage(PaneChild(window, DECK_PANE_CHILD_DESCS));
        TArray<wchar_t> text;
        CtlTextMlGetText(FrameGetChild(page, DECK_BARDESC_CHILD_TEXT + key), &text);
        return text.Count() ? text.Ptr() : L"";
    }
    static bool Contains (const std::wstring & text, CodedText part) { return text.find(part) != std::wstring::npos; }
    // The first skills a hero of the primary may list.
    static std::vector<unsigned> HeroSkills (unsigned primary, unsigned count) {
        std::vector<unsigned> skills;
        for (unsigned skill = 1; skill < SKILLS && skills.size() < count; ++skill)
            if (DeckBuilderHeroSkillShown(*ConstSkillGetData(skill), primary, 0))
                skills.push_back(skill);
        return skills;
    }
    static uint32_t Selected (FrameId window) {
        GmCtlSkillEntry entry = {};
        FrameSendMsg(PaneChild(window, DECK_PANE_CHILD_LIST), GM_CTL_SKILL_LIST_MSG_GET_SELECTION, nullptr, &entry);
        return entry.skillId;
    }

    static inline std::vector<uint32_t>                              s_tomeAgents;
    static inline std::vector<std::pair<uint32_t, std::wstring>> s_chat;

private:
    static int Listen (const FrameMsgHdr & hdr, void * msg, void * reply) {
        if (hdr.msgId == UI_MSG_SKILL_TOME_TO_BAR) {
            s_tomeAgents.push_back((uint32_t) FrameMsgValue(msg));
            return 1;
        }
        if (hdr.msgId == UI_MSG_CHAT_MESSAGE) {
            const auto & chat = *(const UiMsgChatMessage *) msg;
            s_chat.emplace_back(chat.channel, chat.text);
            return 1;
        }
        return FrameDefProc(hdr, msg, reply);
    }
    FrameId   m_listener = 0;
    HGrDevice m_device   = nullptr;
};

// The character is offered what it unlocked; the list can be changed only in
// an outpost and only with a choice to make.
TEST_F(DeckBuilderWindow, TheProfessionListFollowsUnlocksAndTheMap) {
    Points(OWN_AGENT, 5);
    ASSERT_EQ(1, CharCliRecv181(OWN_AGENT, 1u << 2 | 1u << PRIMARY));
    FrameId window = Open();
    FrameId list   = FrameGetChild(window, DECK_CHILD_PROFESSIONS);
    EXPECT_EQ((std::vector<uint32_t>{ 0, 2 }), Values(list));
    EXPECT_EQ(0, CtlDropListGetSelection(list));
    EXPECT_TRUE(FrameIsEnabled(list));
    EXPECT_EQ((std::vector<uint32_t>{ OWN_AGENT }), s_tomeAgents);

    // Choosing the other profession asks the server.
    TakeSent();
    FrameNotify(list, CTL_DROPLIST_NOTIFY_CHANGED, 1, nullptr);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 63, OWN_AGENT, 2 } }), Sent(2));

    // Closing tells the bar that no agent is shown.
    Close();
    EXPECT_EQ((std::vector<uint32_t>{ OWN_AGENT, 0 }), s_tomeAgents);

    // One item alone, or a game map, leaves the list disabled.
    ASSERT_EQ(1, CharCliRecv181(OWN_AGENT, 1u << PRIMARY));
    list = FrameGetChild(Open(), DECK_CHILD_PROFESSIONS);
    EXPECT_EQ(1u, CtlDropListGetCount(list));
    EXPECT_FALSE(FrameIsEnabled(list));
    Close();
    ASSERT_EQ(1, CharCliRecv181(OWN_AGENT, 1u << 2 | 1u << PRIMARY));
    MissionCliGetContext()->map = MISSION_MAP_GAME;
    list = FrameGetChild(Open(), DECK_CHILD_PROFESSIONS);
    EXPECT_EQ(2u, CtlDropListGetCount(list));
    EXPECT_FALSE(FrameIsEnabled(list));
    Close();
}

// A secondary equal to the primary comes from the server: listed as none.
TEST_F(DeckBuilderWindow, ASecondaryLikeThePrimaryIsListedAsNone) {
    Points(OWN_AGENT, 5, PRIMARY);
    ASSERT_EQ(1, CharCliRecv181(OWN_AGENT, 1u << 2 | 1u << PRIMARY));
    const FrameId list = FrameGetChild(Open(), DECK_CHILD_PROFESSIONS);
    EXPECT_EQ((std::vector<uint32_t>{ 0, 2 }), Values(list));
    EXPECT_EQ(0, CtlDropListGetSelection(list));
    Close();
}

// Without skills the pane shows its note in place of the list.
TEST_F(DeckBuilderWindow, AnEmptySkillListShowsTheNote) {
    Points(OWN_AGENT, 5);
    const unsigned skill = HeroSkills(PRIMARY, 1)[0];
    const uint32_t empty[] = { 0 };
    ASSERT_EQ(1, CharCliRecv217(OWN_AGENT, 1, empty, 0, nullptr, 1));
    PrefSetFlag(DECK_PREF_SHOW_LIST, 1);
    const FrameId pane = FrameGetChild(Open(), DECK_CHILD_SKILLS);
    const FrameId note = FrameGetChild(pane, DECK_PANE_CHILD_NOTE);
    ASSERT_NE(0u, note);
    EXPECT_EQ(std::wstring(TextEncode(43670)), Coded(note));
    EXPECT_TRUE(FrameIsShown(note));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(pane, DECK_PANE_CHILD_LIST)));
    Close();
}

// A skill dragged from elsewhere is taken in an outpost only.
TEST_F(DeckBuilderWindow, SkillDragsAreAcceptedInAnOutpost) {
    Points(OWN_AGENT, 5);
    const FrameId window = Open();
    EXPECT_EQ(5u, Drag(window, GM_CTL_SKILL_DRAG_KIND));
    EXPECT_EQ(0u, Drag(window, GM_CTL_SKILL_DRAG_KIND + 1));
    MissionCliGetContext()->map = MISSION_MAP_GAME;
    EXPECT_EQ(0u, Drag(window, GM_CTL_SKILL_DRAG_KIND));
    Close();
}

// A skill bar dragging a skill asks whose skills the open deck builder shows;
// with the window closed nobody answers.
TEST_F(DeckBuilderWindow, TheSkillBarDragQueryGetsTheShownAgent) {
    Points(OWN_AGENT, 5);
    uint32_t agent = 0xFFFFFFFF;
    FrameBroadcastMsg(UI_MSG_SKILL_BAR_DRAG, &agent, nullptr);
    EXPECT_EQ(0xFFFFFFFFu, agent);
    Open();
    FrameBroadcastMsg(UI_MSG_SKILL_BAR_DRAG, &agent, nullptr);
    EXPECT_EQ(OWN_AGENT, agent);
    Close();
    agent = 0xFFFFFFFF;
    FrameBroadcastMsg(UI_MSG_SKILL_BAR_DRAG, &agent, nullptr);
    EXPECT_EQ(0xFFFFFFFFu, agent);
}

} // namespace

namespace {

// The toggle shows the bar's descriptions while checked and the bar with the
// list otherwise; it follows the preference, and a description's anchor
// opens the list.
TEST_F(DeckBuilderWindow, TheToggleSwapsTheDescriptionsForTheBarAndList) {
    Points(OWN_AGENT, 5);
    ASSERT_EQ(1, CharCliRecv219(HeroSkills(PRIMARY, 1)[0], 1));
    PrefSetFlag(DECK_PREF_SHOW_LIST, 0);
    const FrameId window = Open();
    const FrameId toggle = PaneChild(window, DECK_PANE_CHILD_TOGGLE);
    auto shown = [&] {
        std::vector<bool> flags;
        for (FrameChildCode code : { DECK_PANE_CHILD_TOGGLE, DECK_PANE_CHILD_DESCS, DECK_PANE_CHILD_BAR,
                                     DECK_PANE_CHILD_LIST })
            flags.push_back(FrameIsShown(PaneChild(window, code)));
        return flags;
    };
    EXPECT_TRUE(CtlBtnIsChecked(toggle));
    EXPECT_EQ((std::vector<bool>{ true, true, false, false }), shown());

    FrameSendMsg(toggle, CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ(1u, PrefGetFlag(DECK_PREF_SHOW_LIST));
    EXPECT_FALSE(CtlBtnIsChecked(toggle));
    EXPECT_EQ((std::vector<bool>{ true, false, true, true }), shown());

    PrefSetFlag(DECK_PREF_SHOW_LIST, 0);
    EXPECT_TRUE(CtlBtnIsChecked(toggle));
    EXPECT_EQ((std::vector<bool>{ true, true, false, false }), shown());

    const FrameId page = CtlViewGetPage(PaneChild(window, DECK_PANE_CHILD_DESCS));
    FrameNotify(FrameGetChild(page, DECK_BARDESC_CHILD_TEXT + 3), CTL_TEXTML_NOTIFY_ANCHOR, 1, nullptr);
    EXPECT_EQ(1u, PrefGetFlag(DECK_PREF_SHOW_LIST));
    EXPECT_EQ((std::vector<bool>{ true, false, true, true }), shown());
    Close();
}

// The bar's slots are squares as high as the bar: a skill dragged from the
// list is drawn at that size, and one dropped on a slot goes to the shown
// agent's hot key there.
TEST_F(DeckBuilderWindow, TheBarSizesTheDraggedSkillAndTakesItsDrop) {
    Points(OWN_AGENT, 5);
    const unsigned skill = HeroSkills(PRIMARY, 1)[0];
    const uint32_t empty[] = { 0 };
    ASSERT_EQ(1, CharCliRecv217(OWN_AGENT, 1, empty, 0, nullptr, 1));
    PrefSetFlag(DECK_PREF_SHOW_LIST, 1);
    const FrameId window = Open();
    const FrameId bar    = PaneChild(window, DECK_PANE_CHILD_BAR);
    ASSERT_TRUE(FrameIsShown(bar));
    MathVec2 pos = {}, size = {}, parent = {};
    FrameGetLayoutInfo(bar, &pos, &size, &parent, nullptr);
    ASSERT_GT(size.y, 0);
    ASSERT_GE(size.x, size.y * 8);
    MathVec2 dragged = { -1, -1 };
    FrameNotify(PaneChild(window, DECK_PANE_CHILD_LIST), GM_CTL_SKILL_LIST_NOTIFY_DRAG_SIZE, 0, &dragged);
    EXPECT_EQ(size.y, dragged.x);
    EXPECT_EQ(size.y, dragged.y);

    const GmCtlSkillDragData data   = { skill, OWN_AGENT, GM_CTL_SKILL_DRAG_KIND };
    uint32_t                 result = 0;
    FrameDragMsg drag = { size.y * 1.5f, size.y / 2, GM_CTL_SKILL_DRAG_KIND, &data, (uintptr_t) &result, 0, 0 };
    FrameMsgSend(FrameLookup(bar), FRAME_MSG_DRAG_OVER, &drag, nullptr);
    ASSERT_EQ(1u, result);
    TakeSent();
    FrameMsgSend(FrameLookup(bar), FRAME_MSG_DROP, &drag, nullptr);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 90, OWN_AGENT, 1, skill, 0 } }), Sent(4));
    // Beyond the eighth slot nothing is taken.
    result = 0;
    drag.x = size.y * 8.5f;
    FrameMsgSend(FrameLookup(bar), FRAME_MSG_DRAG_OVER, &drag, nullptr);
    EXPECT_EQ(0u, result);
    Close();
}

// Each hot key shows its skill's name, or the empty-key note, and follows
// changes of the bar.
TEST_F(DeckBuilderWindow, TheDescriptionsFollowTheBar) {
    Points(OWN_AGENT, 5);
    const std::vector<unsigned> skills = HeroSkills(PRIMARY, 2);
    ASSERT_EQ(2u, skills.size());
    const uint32_t bar[] = { skills[0], 0 };
    ASSERT_EQ(1, CharCliRecv217(OWN_AGENT, 2, bar, 0, nullptr, 1));
    const FrameId  window = Open();
    const CodedText empty = TextEncode(58888);
    auto named = [](unsigned skill) { return TextEncode(ConstSkillGetData(skill)->nameTextId); };
    EXPECT_TRUE(Contains(Description(window, 0), named(skills[0])));
    EXPECT_FALSE(Contains(Description(window, 0), empty));
    EXPECT_TRUE(Contains(Description(window, 1), empty));
    EXPECT_TRUE(Contains(Description(window, 7), empty));

    ASSERT_EQ(1, CharCliRecv216(OWN_AGENT, 1, skills[1], 0));
    EXPECT_TRUE(Contains(Description(window, 1), named(skills[1])));
    EXPECT_FALSE(Contains(Description(window, 1), empty));
    Close();
}

// Each hero keeps the skill it had selected when the window shows another
// agent and comes back; its profession list offers every other profession.
TEST_F(DeckBuilderWindow, SwitchingHeroesSelectsEachOnesSkillAgain) {
    Points(OWN_AGENT, 5);
    constexpr uint32_t HERO_PRIMARY = PRIMARY;
    const uint32_t     look[11]     = {};
    for (uint32_t hero : { 1u, 2u }) {
        ASSERT_EQ(1, CharCliRecv115(hero, 20, HERO_PRIMARY, 0, 0, 0, 0, 0, look, nullptr));
        ASSERT_EQ(1, CharCliRecv113(hero, 40 + hero, 0, 0));
        Points(40 + hero, 0);
    }
    const std::vector<unsigned> skills = HeroSkills(HERO_PRIMARY, 2);
    ASSERT_EQ(2u, skills.size());
    for (unsigned skill : skills) {
        const uint32_t record[] = { 0, skill, 1 };
        ASSERT_EQ(1, AccountCliRecvSkillUnlock(record, nullptr));
    }
    PrefSetFlag(DECK_PREF_SHOW_LIST, 1);
    const FrameId window = Open();
    const FrameId heroes = FrameGetChild(window, DECK_CHILD_HEROES);
    const FrameId list   = PaneChild(window, DECK_PANE_CHILD_LIST);
    auto show = [&](uint32_t agent) { FrameNotify(heroes, GM_POSSE_NOTIFY_SELECTED, agent, nullptr); };
    show(41);
    // A hero may take any profession but its primary, or none while it has no secondary.
    EXPECT_EQ((std::vector<uint32_t>{ 0, 1, 2, 3, 4, 5, 7, 8, 9, 10 }),
              Values(FrameGetChild(window, DECK_CHILD_PROFESSIONS)));
    FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SELECT, FrameMsgFromValue(skills[0]), nullptr);
    show(42);
    FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SELECT, FrameMsgFromValue(skills[1]), nullptr);
    show(41);
    EXPECT_EQ(skills[0], Selected(window));
    show(42);
    EXPECT_EQ(skills[1], Selected(window));
    Close();
}

} // namespace

namespace {

// In a sealed-deck map a stored seed is announced in chat once per opening;
// without a seed, or elsewhere, nothing is.
TEST_F(DeckBuilderWindow, ASealedSeedIsAnnouncedInSealedDeckMapsOnly) {
    constexpr uint32_t SEALED_MAP = 796;
    Points(OWN_AGENT, 5);
    PrefSetValue(34, 7);
    PrefSetValue(35, 20);
    Open();
    Close();
    EXPECT_TRUE(s_chat.empty()) << "not a sealed-deck map";
    MissionCliGetContext()->missionId = SEALED_MAP;
    Open();
    Close();
    EXPECT_EQ((std::vector<std::pair<uint32_t, std::wstring>>{ { 10, TextEncode(82871) } }), s_chat);
    s_chat.clear();
    PrefSetValue(34, 0);
    Open();
    Close();
    EXPECT_TRUE(s_chat.empty()) << "no seed";
}

// A chapter-5 map leaves only the skill part, with its own texts.
TEST_F(DeckBuilderWindow, AChapter5MapShowsOnlyTheSkillPart) {
    unsigned mission = 0;
    while (mission < MISSIONS && ConstMissionGetClientData(mission).chapter != 5)
        ++mission;
    ASSERT_LT(mission, MISSIONS);
    Points(OWN_AGENT, 5);
    MissionCliGetContext()->missionId = mission;
    MissionCliGetContext()->map       = MISSION_MAP_GAME;
    PrefSetFlag(DECK_PREF_SHOW_LIST, 0);
    const FrameId window = Open();
    for (FrameChildCode code : { DECK_CHILD_ATTRIBS, DECK_CHILD_PROFESSIONS, DECK_CHILD_DIVIDER, DECK_CHILD_HEADING,
                                 DECK_CHILD_HEROES, DECK_CHILD_TEMPLATES })
        EXPECT_FALSE(FrameIsShown(FrameGetChild(window, code))) << code;
    EXPECT_TRUE(FrameIsShown(Pane(window)));
    EXPECT_TRUE(Contains(Description(window, 0), TextEncode(78940)));
    EXPECT_EQ(std::wstring(TextEncode(78941)), Coded(PaneChild(window, DECK_PANE_CHILD_SHY)));
    Close();
}

} // namespace
