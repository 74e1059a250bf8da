// The party roster and its rows over the real party and character clients,
// fed through the loopback peer's party, hero and pet messages.

#include "client/ui/game/party/ptentries.h"
#include "client/ui/game/party/ptroster.h"
#include "client/ui/game/party/ptutil.h"
#include "client/ui/game/party/tests/pttest.h"

#include "client/char/chclipet.h"
#include "client/party/partycli.h"
#include "client/ui/game/gmviewmsg.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctlframelist.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frinputlocal.h"
#include "client/item/itcli.h"
#include "testing/agenttest.h"

#include <string>

namespace {

class PtRosterTest : public PtFixture {
protected:
    FrameId Roster (uint32_t styles = 0, uint32_t party = 0) {
        const FrameId roster = FrameCreate(m_holder, styles, 0, PtRosterProc, &party, nullptr);
        return roster;
    }
    static FrameId Item (FrameId roster, FrameChildCode list, uint32_t code) {
        return CtlFrameListGetItemFrameId(FrameGetChild(roster, list), (FrameChildCode) code);
    }
    static PtRosterSelection Selection (FrameId roster) {
        PtRosterSelection selection = { 99, 99, 99 };
        FrameSendMsg(roster, PT_MSG_SELECTION, nullptr, &selection);
        return selection;
    }
    static uint32_t Changed (FrameId roster) {
        uint32_t changed = 7;
        FrameSendMsg(roster, PT_MSG_CHANGED, nullptr, &changed);
        return changed;
    }
    static std::vector<PtHeard> Counts (const std::vector<PtHeard> & heard) {
        std::vector<PtHeard> counts;
        for (const PtHeard & h : heard)
            if (h.notifyId == PT_NOTIFY_VALUE)
                counts.push_back(h);
        return counts;
    }
    void ActiveHero (uint32_t hero, uint32_t agent) {
        ASSERT_TRUE(Receive({ 114, hero, 20, 1, 2, 5, 6, 7, 0 }));
        ASSERT_TRUE(Receive({ 113, hero, agent, 8, 1 }));
    }
    void Pet (uint32_t agent) {
        ASSERT_TRUE(Receive({ 177, agent, OWN_AGENT, (uintptr_t) L"Rex", 0, 0, 1 }));
    }
};

const PtHeard HAS_MEMBERS = { PT_NOTIFY_VALUE, 1, {} };
const PtHeard NO_MEMBERS  = { PT_NOTIFY_VALUE, 0, {} };

TEST_F(PtRosterTest, CountsNotifyTheFirstAndTheLastMember) {
    OwnParty(7, {});
    const FrameId roster = Roster();
    EXPECT_EQ(0u, Changed(roster));
    for (uint32_t agent : { 60u, 61u, 62u })
        AddHenchman(0, agent);
    EXPECT_EQ(std::vector<PtHeard>{ HAS_MEMBERS }, TakeHeard());
    EXPECT_EQ(1u, Changed(roster));
    EXPECT_EQ(0u, Changed(roster));
    ASSERT_TRUE(Receive({ 448, 7 }));  // the henchmen leave at once
    EXPECT_EQ(std::vector<PtHeard>{ NO_MEMBERS }, TakeHeard());
    EXPECT_TRUE(CtlFrameListIsEmpty(FrameGetChild(roster, PT_ROSTER_CHILD_HENCHMEN)));

    ASSERT_TRUE(Receive({ 458, 7, 4, 1 }));
    EXPECT_TRUE(Item(roster, PT_ROSTER_CHILD_PLAYERS, 4));
    ASSERT_TRUE(Receive({ 463, 7, 4 }));
    EXPECT_EQ((std::vector<PtHeard>{ HAS_MEMBERS, NO_MEMBERS }), TakeHeard());
    EXPECT_FALSE(Item(roster, PT_ROSTER_CHILD_PLAYERS, 4));
    FrameDestroy(roster);
}

// The party client passes a second add of a listed henchman on; an unlisted
// henchman's removal cannot come from it, so the roster is told directly.
TEST_F(PtRosterTest, ServerRepeatsAreLoggedAndDropped) {
    OwnParty(7, { OWN_PLAYER });
    const FrameId roster = Roster();
    AddHenchman(0, 60);
    TakeHeard();
    UiMsgPartyHenchman again = { 0, { 60, {}, {} } };
    FrameBroadcastMsg(UI_MSG_PARTY_MEMBER_ADDED, &again, nullptr);
    uint32_t unlisted[2] = { 0, 61 };
    FrameBroadcastMsg(UI_MSG_PARTY_MEMBER_REMOVED, unlisted, nullptr);
    EXPECT_TRUE(Item(roster, PT_ROSTER_CHILD_HENCHMEN, 60));
    ASSERT_TRUE(Receive({ 447, 7, 60 }));
    EXPECT_FALSE(Item(roster, PT_ROSTER_CHILD_HENCHMEN, 60));
    ASSERT_TRUE(Receive({ 463, 7, OWN_PLAYER }));
    EXPECT_EQ(std::vector<PtHeard>{ NO_MEMBERS }, TakeHeard());  // each counted once
    FrameDestroy(roster);
}

// A declined invitation hands the selection on: to the next one, else to
// the one before, else to none.
TEST_F(PtRosterTest, DeclinedInvitationMovesTheSelectionToItsNeighbour) {
    OwnParty(7, { OWN_PLAYER });
    for (uint32_t party : { 21u, 22u, 23u }) {
        Assemble(party, { party + 10 });
        ASSERT_TRUE(Receive({ 452, party }));
    }
    const FrameId roster = Roster(PT_ROSTER_STYLE_INCOMING_INVITES_ONLY);
    EXPECT_FALSE(FrameGetChild(roster, PT_ROSTER_CHILD_PLAYERS));
    EXPECT_EQ((PtRosterSelection{ 4, 1, 21 }), Selection(roster));  // chosen at creation
    PtNotifySelect(Item(roster, PT_ROSTER_CHILD_INVITES_IN, 22), { 4, 1, 22 });
    EXPECT_EQ((PtRosterSelection{ 4, 1, 22 }), Selection(roster));
    TakeHeard();

    ASSERT_TRUE(Receive({ 454, 22 }));
    EXPECT_EQ((PtRosterSelection{ 4, 1, 23 }), Selection(roster));
    EXPECT_FALSE(Item(roster, PT_ROSTER_CHILD_INVITES_IN, 22));
    ASSERT_TRUE(Receive({ 455, 23 }));
    EXPECT_EQ((PtRosterSelection{ 4, 1, 21 }), Selection(roster));
    TakeHeard();
    ASSERT_TRUE(Receive({ 454, 21 }));
    EXPECT_EQ((PtRosterSelection{ 0, 0, 0 }), Selection(roster));
    const std::vector<PtHeard> heard = TakeHeard();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ((PtHeard{ PT_NOTIFY_SELECT, 0, { 0, 0, 0 } }), heard.front());
    EXPECT_EQ(NO_MEMBERS, heard.back());
    FrameDestroy(roster);
}

// A request that deselects another entry leaves the selection alone.
TEST_F(PtRosterTest, SelectionFollowsRequestsOfItsEntries) {
    OwnParty(7, { OWN_PLAYER, 4 });
    const FrameId roster = Roster();
    FrameNotify(FrameGetChild(Item(roster, PT_ROSTER_CHILD_PLAYERS, 4), PT_ENTRY_CHILD_STATUS), PT_NOTIFY_VALUE, 1,
                nullptr);
    EXPECT_EQ((PtRosterSelection{ 9, 1, 4 }), Selection(roster));
    PtNotifySelect(Item(roster, PT_ROSTER_CHILD_PLAYERS, OWN_PLAYER), { 9, 0, OWN_PLAYER });
    EXPECT_EQ((PtRosterSelection{ 9, 1, 4 }), Selection(roster));
    ASSERT_TRUE(Receive({ 463, 7, 4 }));
    EXPECT_EQ((PtRosterSelection{ 0, 0, 0 }), Selection(roster));
    FrameDestroy(roster);
}

// Pets are numbered after the active heroes; a minion that becomes a pet
// gets its button and moves to the pets.
TEST_F(PtRosterTest, PetsAreNumberedAfterTheHeroes) {
    OwnParty(7, { OWN_PLAYER });
    for (uint32_t hero : { 3u, 4u, 5u })
        ActiveHero(hero, 47 + hero);
    Pet(31);
    const FrameId roster = Roster();
    PartyCliAddMinion(0, 31);
    PartyCliAddMinion(0, 40);
    const FrameId pet = Item(roster, PT_ROSTER_CHILD_PETS, 31);
    ASSERT_TRUE(pet);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(pet, PT_ENTRY_CHILD_COMMANDER)));
    UiMsgCommanderQuery number = { 31, 0 };
    FrameBroadcastMsg(UI_MSG_PET_NUMBER_QUERY, &number, nullptr);
    EXPECT_EQ(4u, number.answer);

    const FrameId minion = Item(roster, PT_ROSTER_CHILD_AGENTS, 40);
    ASSERT_TRUE(minion);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(minion, PT_ENTRY_CHILD_COMMANDER)));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(roster, PT_ROSTER_CHILD_AGENTS_HEADER)));
    Pet(40);
    EXPECT_FALSE(Item(roster, PT_ROSTER_CHILD_AGENTS, 40));
    const FrameId moved = Item(roster, PT_ROSTER_CHILD_PETS, 40);
    ASSERT_TRUE(moved);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(moved, PT_ENTRY_CHILD_COMMANDER)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(roster, PT_ROSTER_CHILD_AGENTS_HEADER)));
    number = { 40, 0 };
    FrameBroadcastMsg(UI_MSG_PET_NUMBER_QUERY, &number, nullptr);
    EXPECT_EQ(5u, number.answer);

    UiMsgCommanderQuery open = { 40, 0 };
    FrameBroadcastMsg(UI_MSG_PET_COMMANDER_OPENED, &open.agent, nullptr);
    EXPECT_TRUE(CtlBtnIsChecked(FrameGetChild(moved, PT_ENTRY_CHILD_COMMANDER)));
    FrameBroadcastMsg(UI_MSG_PET_COMMANDER_CLOSED, &open.agent, nullptr);
    EXPECT_FALSE(CtlBtnIsChecked(FrameGetChild(moved, PT_ENTRY_CHILD_COMMANDER)));
    FrameDestroy(roster);
}

// Team agents whose class carries 0x100 or 0x4000 are in no list unless
// they are pets; other team agents are.
TEST_F(PtRosterTest, TeamAgentsOfUnlistedClassesAreLeftOutUnlessPets) {
    OwnParty(7, { OWN_PLAYER });
    const struct { uint32_t agent, classFlags; bool pet; FrameChildCode list; } cases[] = {
        { 40, 0x4100, false, 0 },
        { 41, 0x0100, false, 0 },
        { 42, 0x4000, false, 0 },
        { 43, 0x0000, false, PT_ROSTER_CHILD_AGENTS },
        { 44, 0x4100, true, PT_ROSTER_CHILD_PETS },
    };
    const FrameId roster = Roster();
    for (const auto & c : cases) {
        SCOPED_TRACE(c.agent);
        ASSERT_TRUE(Receive({ 85, c.agent, 0, 0, 0x01000064, 0, c.classFlags, 0, 1, (uintptr_t) L"Wolf" }));
        ASSERT_TRUE(Receive({ 169, c.agent, 0, CHAR_CLASS_MONSTER_BASE + c.agent }));
        if (c.pet)
            Pet(c.agent);
        PartyCliAddMinion(0, c.agent);
        EXPECT_EQ(c.list == PT_ROSTER_CHILD_AGENTS, Item(roster, PT_ROSTER_CHILD_AGENTS, c.agent) != 0);
        EXPECT_EQ(c.list == PT_ROSTER_CHILD_PETS, Item(roster, PT_ROSTER_CHILD_PETS, c.agent) != 0);
    }
    FrameDestroy(roster);
}

// Records the slots a hero entry is told.
std::vector<std::pair<FrameId, uintptr_t>> s_slots;
int PtRecordSlot (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == PT_MSG_SLOT)
        s_slots.emplace_back(hdr.frameId, FrameMsgValue(msg));
    return FrameDefProc(hdr, msg, reply);
}

class PtPlayerTest : public PtRosterTest {
protected:
    FrameId Hero (FrameId player, uint32_t agent) const {
        return FrameGetChild(player, (FrameChildCode) (PT_PLAYER_CHILD_HERO_FIRST + agent));
    }
};

TEST_F(PtPlayerTest, RemovingAHeroRenumbersTheLaterOnes) {
    OwnParty(7, { OWN_PLAYER });
    for (uint32_t agent : { 50u, 51u, 52u, 53u })
        AddHero(0, agent, OWN_PLAYER, agent - 40);
    const FrameId roster = Roster();
    const FrameId player = Item(roster, PT_ROSTER_CHILD_PLAYERS, OWN_PLAYER);
    ASSERT_TRUE(player);
    for (uint32_t agent : { 50u, 51u, 52u, 53u })
        ASSERT_TRUE(Hero(player, agent)) << agent;
    for (uint32_t agent : { 52u, 53u })
        FrameSubclass(Hero(player, agent), PtRecordSlot, 0);
    s_slots.clear();
    RemoveHero(0, 51, OWN_PLAYER);
    EXPECT_FALSE(Hero(player, 51));
    EXPECT_EQ((std::vector<std::pair<FrameId, uintptr_t>>{ { Hero(player, 52), 1 }, { Hero(player, 53), 2 } }), s_slots);
    FrameDestroy(roster);
}

// The selected hero's removal asks for its deselection first.
TEST_F(PtPlayerTest, RemovingTheSelectedHeroDeselectsItFirst) {
    OwnParty(7, { OWN_PLAYER });
    AddHero(0, 50, OWN_PLAYER, 10);
    const FrameId roster = Roster();
    const FrameId player = Item(roster, PT_ROSTER_CHILD_PLAYERS, OWN_PLAYER);
    FrameNotify(FrameGetChild(Hero(player, 50), PT_ENTRY_CHILD_STATUS), PT_NOTIFY_VALUE, 1, nullptr);
    EXPECT_EQ((PtRosterSelection{ 3, 1, PtPackHeroKey(OWN_PLAYER, 50) }), Selection(roster));
    TakeHeard();
    RemoveHero(0, 50, OWN_PLAYER);
    EXPECT_EQ((std::vector<PtHeard>{ { PT_NOTIFY_SELECT, 0, { 0, 0, 0 } } }), TakeHeard());
    EXPECT_FALSE(Hero(player, 50));
    FrameDestroy(roster);
}

TEST_F(PtPlayerTest, AnEighthHeroIsLoggedAndLeftOut) {
    OwnParty(7, { OWN_PLAYER });
    const FrameId roster = Roster();
    const FrameId player = Item(roster, PT_ROSTER_CHILD_PLAYERS, OWN_PLAYER);
    for (uint32_t agent = 50; agent < 58; ++agent)
        AddHero(0, agent, OWN_PLAYER, agent - 40);
    EXPECT_TRUE(Hero(player, 56));
    EXPECT_FALSE(Hero(player, 57));
    RemoveHero(0, 57, OWN_PLAYER);  // never listed: logged
    RemoveHero(0, 50, OWN_PLAYER);
    EXPECT_TRUE(Hero(player, 56));
    FrameDestroy(roster);
}

// A click on a row's bar asks the roster to select its member; a hero's row
// stacks below its player's bar.
TEST_F(PtPlayerTest, BarsSelectTheirMemberAndStack) {
    OwnParty(7, { OWN_PLAYER });
    AddHero(0, 50, OWN_PLAYER, 10);
    const FrameId roster = Roster();
    const FrameId player = Item(roster, PT_ROSTER_CHILD_PLAYERS, OWN_PLAYER);
    FrameMouseMsg click  = { 0, 0, 1, 1, 1, 0, 0 };
    Deliver(FrameGetChild(player, PT_PLAYER_CHILD_STATUS), FRAME_MSG_MOUSE_DOWN, &click);
    EXPECT_EQ((PtRosterSelection{ PT_MEMBER_PLAYER, 1, OWN_PLAYER }), Selection(roster));
    Deliver(FrameGetChild(Hero(player, 50), PT_ENTRY_CHILD_STATUS), FRAME_MSG_MOUSE_DOWN, &click);
    EXPECT_EQ((PtRosterSelection{ PT_MEMBER_HERO, 1, PtPackHeroKey(OWN_PLAYER, 50) }), Selection(roster));

    const float bar = FrameMeasure(FrameGetChild(player, PT_PLAYER_CHILD_STATUS), { 200, 0 }).y;
    EXPECT_GT(bar, 0);
    EXPECT_GE(FrameMeasure(player, { 200, 0 }).y, 2 * bar);
    FrameDestroy(roster);
}

// A hero's button shows its 1-based slot, and follows a renumbering.
TEST_F(PtPlayerTest, HeroButtonsShowTheirSlotFromOne) {
    OwnParty(7, { OWN_PLAYER });
    AddHero(0, 50, OWN_PLAYER, 10);
    AddHero(0, 51, OWN_PLAYER, 11);
    const FrameId roster = Roster();
    const FrameId player = Item(roster, PT_ROSTER_CHILD_PLAYERS, OWN_PLAYER);
    FrameSubclass(FrameGetChild(Hero(player, 51), PT_ENTRY_CHILD_COMMANDER), PtRecordLabel, 0);
    s_labels.clear();
    FrameSendMsg(Hero(player, 51), PT_MSG_SLOT, FrameMsgFromValue(1), nullptr);
    RemoveHero(0, 50, OWN_PLAYER);
    auto label = [](uint32_t number) {
        return std::wstring(TextEncodeParams(PT_TEXT_NUMBER, { { TEXT_PARAM_NUMBER_FIRST, number } }));
    };
    EXPECT_EQ((std::vector<std::wstring>{ label(2), label(1) }), s_labels);
    FrameDestroy(roster);
}

// Another player's hero has no commander button; in an outpost the status
// bar goes without the game style bit.
TEST_F(PtPlayerTest, HeroEntriesOfOtherPlayersHaveNoButton) {
    OwnParty(7, { OWN_PLAYER, 4 });
    AddHero(0, 50, OWN_PLAYER, 10);
    AddHero(0, 51, 4, 11);
    const FrameId roster = Roster();
    const FrameId own    = Hero(Item(roster, PT_ROSTER_CHILD_PLAYERS, OWN_PLAYER), 50);
    const FrameId other  = Hero(Item(roster, PT_ROSTER_CHILD_PLAYERS, 4), 51);
    ASSERT_TRUE(own && other);
    EXPECT_TRUE(FrameGetChild(own, PT_ENTRY_CHILD_COMMANDER));
    EXPECT_FALSE(FrameGetChild(other, PT_ENTRY_CHILD_COMMANDER));
    EXPECT_FALSE(FrameTestStyles(FrameGetChild(own, PT_ENTRY_CHILD_STATUS), 0x40000));
    FrameDestroy(roster);

    MissionCliGetContext()->map = MISSION_MAP_GAME;
    const FrameId game = Roster();
    EXPECT_TRUE(FrameTestStyles(FrameGetChild(Hero(Item(game, PT_ROSTER_CHILD_PLAYERS, OWN_PLAYER), 50),
                                              PT_ENTRY_CHILD_STATUS), 0x40000));
    FrameDestroy(game);
}

// The assist button sits right of an entry centred on the screen's middle,
// and moves left once the centre passes it; a call shows it.
TEST_F(PtPlayerTest, AssistButtonSidesWithTheScreensMiddle) {
    OwnParty(7, { OWN_PLAYER });
    FrameSetRect(m_holder, { 0, 0 }, { 1024, 768 });
    FrameRectLayoutPass();
    MathVec2 root;  // without a screen the root is empty and its middle at 0
    FrameGetLayoutInfo(0, nullptr, &root, nullptr, nullptr);
    const float middle = root.x / 2;
    UiMsgPartyPlayer add = { 0, { OWN_PLAYER, 0, 1 } };
    const FrameId entry  = FrameCreate(m_holder, 0, 0, PtPlayerEntryProc, &add, nullptr);
    const FrameId assist = FrameGetChild(entry, PT_PLAYER_CHILD_ASSIST);
    EXPECT_FALSE(FrameIsShown(assist));
    auto isRight = [&](float centre) {
        FrameSetRect(entry, { centre - 50, 100 }, { 100, 20 });
        FrameRectLayoutPass();
        uint32_t right = 7;
        FrameSendMsg(assist, PT_MSG_ASSIST_SIDE, nullptr, &right);
        return right;
    };
    EXPECT_EQ(1u, isRight(middle));
    EXPECT_EQ(0u, isRight(middle + 1));
    EXPECT_EQ(1u, isRight(middle - 1));

    PartyCliCallUpdate(OWN_PLAYER, 77);
    EXPECT_TRUE(FrameIsShown(assist));
    FrameDestroy(entry);
}

// The selector offers the heroes not in use while the party has room and
// heroes are left; its first item asks for nothing.
TEST_F(PtPlayerTest, HeroSelectorShowsWhileHeroesCanJoin) {
    MissionCliGetContext()->missionId = PT_TEST_OUTPOST;
    OwnParty(7, { OWN_PLAYER });
    ASSERT_TRUE(Receive({ 114, 3, 20, 1, 2, 5, 6, 7, 0 }));
    ASSERT_TRUE(Receive({ 114, 4, 20, 2, 1, 5, 6, 7, 0 }));
    const FrameId roster = Roster();
    const FrameId player = Item(roster, PT_ROSTER_CHILD_PLAYERS, OWN_PLAYER);
    const FrameId add    = FrameGetChild(player, PT_PLAYER_CHILD_HERO_ADD);
    ASSERT_TRUE(add);
    const FrameId list = FrameGetChild(add, 0);
    EXPECT_TRUE(FrameIsShown(list));
    ASSERT_EQ(3u, CtlDropListGetCount(list));
    EXPECT_EQ(0u, CtlDropListGetItemValue(list, 0));
    EXPECT_EQ(3u, CtlDropListGetItemValue(list, 1));  // by primary profession
    EXPECT_EQ(4u, CtlDropListGetItemValue(list, 2));
    TakeSent();
    FrameNotify(list, CTL_DROPLIST_NOTIFY_CHANGED, 0, nullptr);
    EXPECT_TRUE(TakeSent().empty());
    FrameNotify(list, CTL_DROPLIST_NOTIFY_CHANGED, 2, nullptr);
    const std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(4u, sent[0].Word(1));

    // Both heroes active: none left to add.
    ASSERT_TRUE(Receive({ 113, 3, 50, 8, 1 }));
    ASSERT_TRUE(Receive({ 113, 4, 51, 8, 1 }));
    EXPECT_FALSE(FrameIsShown(list));
    EXPECT_EQ(1u, CtlDropListGetCount(list));
    FrameDestroy(roster);
}

// The party entry of an incoming invitation: its count and tooltip come
// with the second member; clicks select and target the first player.
TEST_F(PtRosterTest, PartyEntryCountsAndSelectsItsParty) {
    const FrameFormControl count[] = { { 2, 0, 0, 10, 10, 0, 0, 0 } };
    const FrameId          forms   = FrameCreate(m_root, 0, 0, FrameDefProc, nullptr, nullptr);
    FrameRegisterForm(forms, L"PartyEntry", { 200, 40 }, 1, count);
    FrameRegisterForm(forms, L"PartyEntry-NoCount", { 200, 30 }, 1, count);
    FrameDestroy(forms);
    auto formHeight = [](FrameId entry) { return FrameFormBoundSize(FrameLookup(entry)).height; };
    OwnParty(7, { OWN_PLAYER });
    Assemble(21, { 30 });
    ASSERT_TRUE(Receive({ 452, 21 }));
    const FrameId roster = Roster(PT_ROSTER_STYLE_INCOMING_INVITES_ONLY);
    const FrameId entry  = Item(roster, PT_ROSTER_CHILD_INVITES_IN, 21);
    ASSERT_TRUE(entry);
    EXPECT_FALSE(FrameHasTooltip(entry));
    EXPECT_EQ(30, formHeight(entry));
    ASSERT_TRUE(Receive({ 458, 21, 31, 1 }));
    EXPECT_TRUE(FrameHasTooltip(entry));
    EXPECT_EQ(40, formHeight(entry));
    ASSERT_TRUE(Receive({ 463, 21, 31 }));
    EXPECT_FALSE(FrameHasTooltip(entry));
    EXPECT_EQ(30, formHeight(entry));

    Watch(UI_MSG_GAME_SELECT_PLAYER, { GsField::WORD, GsField::WORD });
    FrameMouseMsg click = { 0, 0, 1, 1, 1, 0, 0 };
    Deliver(entry, FRAME_MSG_MOUSE_DOWN, &click);
    click.doubleClick = 1;
    Deliver(entry, FRAME_MSG_MOUSE_DOWN, &click);
    FrameMouseMsg right = { 1, 0, 1, 1, 1, 0, 0 };
    Deliver(entry, FRAME_MSG_MOUSE_DOWN, &right);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { UI_MSG_GAME_SELECT_PLAYER, 6, 30 },
                                                   { UI_MSG_GAME_SELECT_PLAYER, 3, 30 } }),
              TakeBroadcastWords());
    EXPECT_EQ((PtRosterSelection{ 4, 1, 21 }), Selection(roster));
    FrameDestroy(roster);
}

// The member tooltip lists a party from the server whose players may have
// no character here: it shows them without their level instead of failing.
TEST_F(PtRosterTest, PartyEntryTooltipShowsPlayersWithoutACharacter) {
    OwnParty(7, { OWN_PLAYER });
    AgentTestReset();
    Player(30, 60);
    AgentTestCreate(60, QV_AGENTDEF_CHAR, CHAR_CLASS_PLAYER_BASE + 30);
    Player(31, 61);  // agent 61 never came, player 32 is unknown
    Assemble(21, { 30, 31, 32 });
    const FrameId entry = FrameCreate(m_holder, 0, 0, PtPartyEntryProc, FrameMsgFromValue(21), nullptr);
    ASSERT_TRUE(FrameHasTooltip(entry));
    AgentTestCreate(62, QV_AGENTDEF_ITEM, 0);  // a hero id naming an item
    AddHero(21, 62, 30, 10);
    AddHero(21, 63, 30, 11);  // a hero whose agent never came
    FrameTipActivate(FrameLookup(entry));
    const FrameId tip = FrameGetTooltipFrame();
    EXPECT_TRUE(tip);
    FrameTipActivate(nullptr);
    FrameDestroy(entry);
    AgentTestReset();
}

// An entry right of the screen's middle opens its tooltip to its left, one
// at or left of the middle to its right.
TEST_F(PtRosterTest, PartyEntryTooltipOpensTowardsTheMiddle) {
    FrameRectSetScreenSize(1024, 768);
    OwnParty(7, { OWN_PLAYER });
    Assemble(21, { 30, 31 });
    FrameSetRect(m_holder, { 0, 0 }, { 1024, 768 });
    const FrameId entry = FrameCreate(m_holder, 0, 0, PtPartyEntryProc, FrameMsgFromValue(21), nullptr);
    auto tipAt = [&](float x) {
        FrameSetRect(entry, { x, 300 }, { 200, 20 });
        FrameRectLayoutPass();
        FrameTipActivate(FrameLookup(entry));
        FrameRectLayoutPass();
        const FrameId tip = FrameGetTooltipFrame();
        EXPECT_TRUE(tip);
        const MathRect rect = tip ? FrameGetWindowRect(tip) : MathRect{};
        FrameTipActivate(nullptr);
        return rect;
    };
    EXPECT_EQ(500, tipAt(500).x1);  // centre 600
    EXPECT_EQ(612, tipAt(412).x0);  // centre 512, the middle
    EXPECT_EQ(300, tipAt(100).x0);
    FrameDestroy(entry);
    FrameRectSetScreenSize(0, 0);
}

} // namespace
