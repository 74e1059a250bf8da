// The game view's routing of the party, commander, template and vendor
// messages to its floating dialogs, over the real game state.

#include "client/ui/game/gmviewroute.h"

#include "client/account/acctcli.h"
#include "client/party/partycli.h"
#include "client/ui/game/gmcontext.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/tests/state/gmwindowtest.h"
#include "engine/frame/frinput.h"
#include "engine/gr/tests/grddirec.h"
#include "testing/agenttest.h"
#include "testing/testlog.h"

namespace {

constexpr uint32_t GM_TEST_PLAYER = GmWindowFixture::OWN_PLAYER;
constexpr uint32_t GM_TEST_AGENT  = GmWindowFixture::OWN_AGENT;

// The template dialogs' builds draw on a device: the recording back end's.
class GmViewRouteTest : public GmWindowFixture {
protected:
    void SetUp () override {
        GmWindowFixture::SetUp();
        DdiRecReset();
        m_device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
        ASSERT_TRUE(m_device);
        GrDeviceSetDefault(m_device);
    }
    void TearDown () override {
        FrameDestroyChildren(m_view);
        GrDeviceSendCommands(m_device);
        HandleClose(m_device);
        AvDestroyView(GM_TEST_AGENT);
        if (AgentIsValid(GM_TEST_AGENT))
            AgentTestRemove(GM_TEST_AGENT);
        GmWindowFixture::TearDown();
    }
    FrameId Dialog (unsigned row) const {
        return GmFloatingDialogFind(m_view, row);
    }
    HGrDevice m_device = nullptr;
    static void Send (unsigned msgId, const void * record = nullptr) {
        FrameBroadcastMsg(msgId, (void *) record, nullptr);
    }
    static void SendWord (unsigned msgId, uint32_t word) {
        Send(msgId, &word);
    }
    uint32_t Shown (uint32_t dialog) const {
        UiMsgTemplateDialogShown shown = { (TemplatesDialog) dialog, 7 };
        Send(UI_MSG_TEMPLATE_DIALOG_SHOWN, &shown);
        return shown.isShown;
    }
};

TEST_F(GmViewRouteTest, PartyBattleOpensAndClosesByFlagAndPartySearchToggles) {
    GmContextCreate();  // the battle guide keeps its choices there
    SendWord(UI_MSG_SHOW_PARTY_BATTLE, 1);
    const FrameId battle = Dialog(27);
    ASSERT_TRUE(battle);
    EXPECT_EQ(battle, FrameGetChild(m_view, 45));
    SendWord(UI_MSG_SHOW_PARTY_BATTLE, 1);
    EXPECT_EQ(battle, Dialog(27));  // already open: kept
    SendWord(UI_MSG_SHOW_PARTY_BATTLE, 0);
    EXPECT_FALSE(Dialog(27));

    Send(UI_MSG_TOGGLE_PARTY_SEARCH);
    EXPECT_EQ(Dialog(29), FrameGetChild(m_view, 47));
    EXPECT_TRUE(Dialog(29));
    Send(UI_MSG_TOGGLE_PARTY_SEARCH);
    EXPECT_FALSE(Dialog(29));
    GmContextDestroy();
}

// The party frame is always there; each redirect offer brings a fresh notice.
TEST_F(GmViewRouteTest, PartyFrameStandsAndARedirectReplacesItsNotice) {
    EXPECT_TRUE(FrameGetChild(m_view, 89));
    EXPECT_FALSE(FrameGetChild(m_view, 88));  // not an observer
    EXPECT_FALSE(FrameGetChild(m_view, 90));
    Send(UI_MSG_PARTY_REDIRECT);
    const FrameId notice = FrameGetChild(m_view, 90);
    ASSERT_TRUE(notice);
    Send(UI_MSG_PARTY_REDIRECT);
    EXPECT_FALSE(FrameIsValid(notice));
    EXPECT_TRUE(FrameGetChild(m_view, 90));
}

TEST_F(GmViewRouteTest, TemplateLoadOpensOncePerTypeAndNeverOnAGameMap) {
    TemplateDialogOpenMsg skills = { ACCOUNT_TEMPLATE_TYPE_SKILL, GM_TEST_AGENT };
    TemplateDialogOpenMsg equip  = { ACCOUNT_TEMPLATE_TYPE_EQUIP, GM_TEST_AGENT };

    MissionCliGetContext()->map = MISSION_MAP_GAME;
    Send(UI_MSG_OPEN_TEMPLATE_LOAD, &skills);
    EXPECT_FALSE(Dialog(49));

    MissionCliGetContext()->map = MISSION_MAP_OUTPOST;
    Send(UI_MSG_OPEN_TEMPLATE_LOAD, &skills);
    const FrameId load = Dialog(49);
    ASSERT_TRUE(load);
    EXPECT_FALSE(Dialog(48));
    Send(UI_MSG_OPEN_TEMPLATE_LOAD, &skills);
    EXPECT_EQ(load, Dialog(49));
    Send(UI_MSG_OPEN_TEMPLATE_LOAD, &equip);
    EXPECT_TRUE(Dialog(48));
    EXPECT_EQ(load, Dialog(49));
}

// A new code replaces the shown one: the old dialog goes first.
TEST_F(GmViewRouteTest, TemplateCodeReplacesTheOpenCodeDialogOfItsType) {
    TArray<wchar_t>     code;
    TemplateCodeOpenMsg open = { 0, ACCOUNT_TEMPLATE_TYPE_SKILL, &code, nullptr };
    Send(UI_MSG_OPEN_TEMPLATE_CODE, &open);
    const FrameId first = Dialog(47);
    ASSERT_TRUE(first);
    Send(UI_MSG_OPEN_TEMPLATE_CODE, &open);
    EXPECT_TRUE(Dialog(47));
    EXPECT_FALSE(FrameIsValid(first));
    EXPECT_FALSE(Dialog(46));

    // A type no template has (a chat link's code): nothing opens or closes.
    const FrameId shown = Dialog(47);
    open.type           = ACCOUNT_TEMPLATE_TYPES;
    Send(UI_MSG_OPEN_TEMPLATE_CODE, &open);
    EXPECT_EQ(shown, Dialog(47));
    EXPECT_FALSE(Dialog(46));
}

TEST_F(GmViewRouteTest, TemplateDialogShownAnswersForEveryIndex) {
    TemplateManageOpenMsg manage = { ACCOUNT_TEMPLATE_TYPES };
    TemplateSaveOpenMsg   save   = { ACCOUNT_TEMPLATE_TYPE_EQUIP, GM_TEST_AGENT };
    Send(UI_MSG_OPEN_TEMPLATE_MANAGE, &manage);
    Send(UI_MSG_OPEN_TEMPLATE_SAVE, &save);
    // index: 0 code equip ... 4 manage, 5 save equip, 6 save skill
    const uint32_t open[GM_INT_TEMPLATES_DIALOGS] = { 0, 0, 0, 0, 1, 1, 0 };
    for (uint32_t dialog = 0; dialog < GM_INT_TEMPLATES_DIALOGS; ++dialog) {
        EXPECT_EQ(open[dialog], Shown(dialog)) << dialog;
        EXPECT_EQ(open[dialog] != 0, Dialog(46 + dialog) != 0) << dialog;
    }
    SendWord(UI_MSG_CLOSE_TEMPLATE_DIALOG, TEMPLATES_DIALOG_MANAGE);
    EXPECT_EQ(0u, Shown(TEMPLATES_DIALOG_MANAGE));
    EXPECT_EQ(1u, Shown(TEMPLATES_DIALOG_SAVE_EQUIP));

    EXPECT_ASSERT(Shown(GM_INT_TEMPLATES_DIALOGS), "templatesDialog < arrsize(templateToDialogMap)");
    EXPECT_ASSERT(SendWord(UI_MSG_CLOSE_TEMPLATE_DIALOG, TEMPLATES_DIALOG_MANAGE), "DialogGetFrame(frame, dialog)");
    EXPECT_ASSERT(Send(UI_MSG_OPEN_TEMPLATE_SAVE, &save); Send(UI_MSG_OPEN_TEMPLATE_MANAGE, &manage);
                  Send(UI_MSG_OPEN_TEMPLATE_MANAGE, &manage),
                  "!DialogGetFrame(frame, DLG_TEMPLATES_MANAGE)");
}

// Flags 6 come from a single click on a party row, 3 from a double click.
TEST_F(GmViewRouteTest, SelectPlayerTargetsTheCharacterAndInteractsOnlyWhenAsked) {
    ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));  // the target's ring lies on it
    AgentTestCreate(GM_TEST_AGENT, 8, 0);  // a definition no module owns here
    AvCreateCharView(GM_TEST_AGENT, 0);
    TakeSent();
    // Only the target's report (191) goes to the server.
    UiMsgGameSelectPlayer select = { 6, GM_TEST_PLAYER };
    Send(UI_MSG_GAME_SELECT_PLAYER, &select);
    EXPECT_EQ(GM_TEST_AGENT, AvSelectGetManual());
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(191u, sent[0].id);

    AvSelectSetManual(0);
    TakeSent();
    select.selectFlags = 3;
    Send(UI_MSG_GAME_SELECT_PLAYER, &select);
    EXPECT_EQ(GM_TEST_AGENT, AvSelectGetManual());
    sent = TakeSent();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(191u, sent[0].id);
    EXPECT_EQ(33u, sent[1].id);
    EXPECT_EQ(3u, sent[1].record.at(4));
    EXPECT_EQ(GM_TEST_AGENT, sent[1].Word(2));

    // A player without a character: nothing targeted, nothing sent.
    AvSelectSetManual(0);
    TakeSent();
    select.playerId = 44;
    Send(UI_MSG_GAME_SELECT_PLAYER, &select);
    EXPECT_EQ(0u, AvSelectGetManual());
    EXPECT_TRUE(TakeSent().empty());
    MapClose();
}

// An agent picked on the world or a map: flags 6 target it, 3 (a double
// click) talk to it too; one without a view is left alone.
TEST_F(GmViewRouteTest, SelectAgentTargetsItAndInteractsOnlyWhenAsked) {
    ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));
    AgentTestCreate(GM_TEST_AGENT, 8, 0);
    AvCreateCharView(GM_TEST_AGENT, 0);
    TakeSent();
    UiMsgGameSelect select = { 6, GM_TEST_AGENT };
    Send(UI_MSG_GAME_SELECT, &select);
    EXPECT_EQ(GM_TEST_AGENT, AvSelectGetManual());
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(191u, sent[0].id);

    AvSelectSetManual(0);
    TakeSent();
    select.selectFlags = 3;
    Send(UI_MSG_GAME_SELECT, &select);
    sent = TakeSent();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(33u, sent[1].id);
    EXPECT_EQ(3u, sent[1].record.at(4));
    EXPECT_EQ(GM_TEST_AGENT, sent[1].Word(2));

    AvSelectSetManual(0);
    TakeSent();
    select.agent = GM_TEST_AGENT + 1;
    Send(UI_MSG_GAME_SELECT, &select);
    EXPECT_EQ(0u, AvSelectGetManual());
    EXPECT_TRUE(TakeSent().empty());
    MapClose();
}

TEST_F(GmViewRouteTest, VendorServicesShareOneDialogPerConversation) {
    // A first service of vendor 70 (not in view: the missing text as title).
    CharCliOfferRecord service = { 16, 70, 0, 70 };  // a page that asks nothing of the own inventory
    Send(UI_MSG_CHAR_ACCUM_STAT, &service);
    const FrameId vendor = Dialog(54);
    ASSERT_TRUE(vendor);
    EXPECT_EQ(vendor, FrameGetChild(m_view, 72));
    EXPECT_EQ(70u, GmViewVendorAgent());
    EXPECT_EQ(0u, FrameGetUserData(vendor));

    // The conversation's next service goes to the same dialog; the NPC
    // service opens its own one.
    service = { 16, 70, 0, 0 };
    Send(UI_MSG_CHAR_ACCUM_STAT, &service);
    EXPECT_EQ(vendor, Dialog(54));
    service = { 6, 70, 0, 0 };
    Send(UI_MSG_CHAR_ACCUM_STAT, &service);
    EXPECT_EQ(Dialog(55), FrameGetChild(m_view, 73));

    // A new conversation starts from a fresh dialog and closes the NPC ones;
    // services 8 and 9 get the large window. Their pages read the gold carried.
    ASSERT_TRUE(Receive({ 323, 1, 0 }));
    service = { 8, 71, 0, 71 };
    Send(UI_MSG_CHAR_ACCUM_STAT, &service);
    EXPECT_FALSE(FrameIsValid(vendor));
    EXPECT_FALSE(Dialog(55));
    ASSERT_TRUE(Dialog(54));
    EXPECT_EQ(1u, FrameGetUserData(Dialog(54)));
    EXPECT_EQ(71u, GmViewVendorAgent());
}

// A service whose page works on the own inventory, sent before it, opens
// nothing.
TEST_F(GmViewRouteTest, AVendorPageBeforeTheOwnInventoryIsDropped) {
    CTestLogLines      log;
    CharCliOfferRecord service = { 3, 70, 0, 70 };
    Send(UI_MSG_CHAR_ACCUM_STAT, &service);
    EXPECT_FALSE(Dialog(54));
    EXPECT_EQ(1u, log.Count(L"Vendor service 3 before the own inventory: dropped"));
}

// Heroes 4 and 5 are agents 50 and 51; agent 60 is the own pet, 61 hero
// 5's pet; agent 62 is no pet.
TEST_F(GmViewRouteTest, CommanderRequestsOpenTheSlotOfTheHeroOrPet) {
    for (unsigned hero : { 4u, 5u })
        ASSERT_TRUE(Receive({ 114, hero, 20, 1, 2, 5, 6, 7, 0 }));
    ASSERT_TRUE(Receive({ 113, 4, 50, 8, 1 }));
    ASSERT_TRUE(Receive({ 113, 5, 51, 9, 1 }));
    GmContextCreate();
    GmHeroCommanderRefresh();

    SendWord(UI_MSG_HERO_COMMANDER_OPEN_REQ, 5);
    EXPECT_TRUE(Dialog(1));
    EXPECT_FALSE(Dialog(0));
    SendWord(UI_MSG_HERO_COMMANDER_CLOSE_REQ, 5);
    EXPECT_FALSE(Dialog(1));
    SendWord(UI_MSG_HERO_COMMANDER_OPEN_REQ, 9);  // no such hero
    for (unsigned row = 0; row < 7; ++row)
        EXPECT_FALSE(Dialog(row)) << row;

    ASSERT_TRUE(Receive({ 177, 60, GM_TEST_AGENT, (uintptr_t) L"Rex", 1, 2, 0 }));
    ASSERT_TRUE(Receive({ 177, 61, 51, (uintptr_t) L"Fang", 1, 2, 0 }));
    SendWord(UI_MSG_PET_COMMANDER_OPEN_REQ, 60);
    SendWord(UI_MSG_PET_COMMANDER_OPEN_REQ, 61);
    SendWord(UI_MSG_PET_COMMANDER_OPEN_REQ, 62);
    EXPECT_TRUE(Dialog(30));
    EXPECT_TRUE(Dialog(32));
    for (unsigned row : { 31u, 33u, 34u, 35u, 36u, 37u })
        EXPECT_FALSE(Dialog(row)) << row;
    SendWord(UI_MSG_PET_COMMANDER_CLOSE_REQ, 61);
    EXPECT_FALSE(Dialog(32));
    GmContextDestroy();
}

} // namespace
