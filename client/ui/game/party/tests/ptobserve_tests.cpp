// The observe switch and its buttons, the observe entry and the
// observed-parties strip over the real mission, party and character
// clients: games of 0, 1 and 3 teams arrive as the mission server's team
// messages to an observer.

#include "client/ui/game/party/ptobserve.h"
#include "client/ui/game/party/ptframe.h"
#include "client/ui/game/party/tests/pttest.h"

#include "client/char/chcliobserver.h"
#include "client/mission/mscli.h"
#include "client/mission/mscliserver.h"
#include "base/rtl/handle.h"
#include "client/party/partycli.h"
#include "client/ui/game/party/ptroster.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frinput.h"

#include <utility>

namespace {

// The parties of the three-team game and their team tokens.
constexpr uint32_t PT_PARTIES[] = { 4, 6, 8 };
constexpr uint32_t PT_TOKEN_FIRST = 900;

// The code-0 button's request, copied while its notification runs.
PtObserveRequest s_request;
int              s_requests = 0;
int PtRecordRequest (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CHILD_NOTIFY && ((const FrameNotifyMsg *) msg)->notifyId == PT_NOTIFY_SELECT) {
        s_request = *(const PtObserveRequest *) ((const FrameNotifyMsg *) msg)->value;
        ++s_requests;
    }
    return FrameDefProc(hdr, msg, reply);
}

class PtObserveTest : public PtFixture {
protected:
    void SetUp () override {
        PtFixture::SetUp();
        QuietGameView();
        MissionCliGetContext()->map         = MISSION_MAP_GAME;
        MissionCliGetContext()->playerFlags = PLAYER_FLAG_OBSERVER;
    }
    // The game's teams, one party each, with the team colours given.
    void Teams (unsigned count, std::initializer_list<uint32_t> colours = { 1, 2, 3 }) {
        for (unsigned i = 0; i < count; ++i)
            ASSERT_TRUE(Receive({ 428, PT_PARTIES[i], PT_TOKEN_FIRST + i, 0, colours.begin()[i], 1, (uintptr_t) L"Team" }));
    }
    FrameId Switch () {
        return FrameCreate(m_holder, 0x300, 0, PtObserveSwitchProc, nullptr, nullptr);
    }
    static uint32_t Chosen (FrameId frame) {
        uint32_t partyId = 99;
        FrameSendMsg(frame, PT_OBSERVE_MSG_PARTY, nullptr, &partyId);
        return partyId;
    }
    static FrameId Button (FrameId sw, uint32_t partyId) {
        return FrameGetChild(sw, PtObserveButtonCode(partyId));
    }
    static std::pair<MathVec2, MathVec2> Rect (FrameId frame) {
        MathVec2 pos, size;
        FrameGetLayoutInfo(frame, &pos, &size, nullptr, nullptr);
        return { pos, size };
    }
    static std::vector<FrameId> Children (FrameId frame) {
        std::vector<FrameId> children;
        for (FrameId child = FrameGetRelative(frame, FRAME_REL_CHILD_FIRST, 0); child;
             child         = FrameGetRelative(frame, FRAME_REL_CHILD_NEXT, child))
            children.push_back(child);
        return children;
    }
};

// Cells of 24 from the top left (frame y grows upwards), a gap of 1 after a
// party button and 8 before the code-0 button, 25 lower per row; the
// measure follows the same flow.
TEST_F(PtObserveTest, SwitchFlowsItsButtonsIntoRows) {
    Teams(3);
    const FrameId sw = Switch();
    const struct {
        float    width;
        MathVec2 cells[4];  // party buttons 4, 6, 8, then the code-0 button
        MathVec2 measured;
    } cases[] = {
        { 200, { { 0, 76 }, { 25, 76 }, { 50, 76 }, { 82, 76 } }, { 106, 24 } },
        { 60, { { 0, 76 }, { 25, 76 }, { 0, 51 }, { 32, 51 } }, { 56, 49 } },
        { 40, { { 0, 76 }, { 0, 51 }, { 0, 26 }, { 0, 1 } }, { 24, 99 } },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.width);
        FrameSetRect(sw, { 0, 0 }, { c.width, 100 });
        FrameRectLayoutPass();
        const FrameId buttons[] = { Button(sw, 4), Button(sw, 6), Button(sw, 8), FrameGetChild(sw, PT_OBSERVE_CHILD_MORE) };
        for (unsigned i = 0; i < 4; ++i) {
            const auto [pos, size] = Rect(buttons[i]);
            EXPECT_EQ(c.cells[i].x, pos.x) << i;
            EXPECT_EQ(c.cells[i].y, pos.y) << i;
            EXPECT_EQ(24.0f, size.x);
            EXPECT_EQ(24.0f, size.y);
        }
        const MathVec2 measured = FrameMeasure(sw, { c.width, 0 });
        EXPECT_EQ(c.measured.x, measured.x);
        EXPECT_EQ(c.measured.y, measured.y);
    }
    FrameDestroy(sw);
}

TEST_F(PtObserveTest, SwitchChoosesThePartiesItHas) {
    Teams(3);
    const FrameId sw = Switch();
    EXPECT_EQ(4u, Chosen(sw));
    EXPECT_TRUE(CtlBtnIsChecked(Button(sw, 4)));
    EXPECT_TRUE(TakeHeard().empty());

    const uint32_t choice[5] = { 0, 0, 0, 0, 6 };
    FrameSendMsg(sw, PT_OBSERVE_MSG_CHOOSE, (void *) choice, nullptr);
    EXPECT_EQ(6u, Chosen(sw));
    EXPECT_FALSE(CtlBtnIsChecked(Button(sw, 4)));
    EXPECT_TRUE(CtlBtnIsChecked(Button(sw, 6)));
    FrameSendMsg(sw, PT_OBSERVE_MSG_CHOOSE, (void *) choice, nullptr);  // the chosen one: nothing
    EXPECT_TRUE(CtlBtnIsChecked(Button(sw, 6)));
    const uint32_t stranger[5] = { 0, 0, 0, 0, 77 };
    FrameSendMsg(sw, PT_OBSERVE_MSG_CHOOSE, (void *) stranger, nullptr);
    EXPECT_EQ(6u, Chosen(sw));
    EXPECT_TRUE(TakeHeard().empty());

    FrameSendMsg(Button(sw, 8), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ(8u, Chosen(sw));
    EXPECT_FALSE(CtlBtnIsChecked(Button(sw, 6)));
    EXPECT_EQ((std::vector<PtHeard>{ { PT_NOTIFY_VALUE, 8, {} } }), TakeHeard());
    EXPECT_ASSERT(FrameSendMsg(sw, PT_OBSERVE_MSG_PARTY, nullptr, nullptr), "partyId");
    FrameDestroy(sw);
}

// The code-0 button's click asks for a further choice at its own rect, in
// the switch's coordinates, with the chosen party.
TEST_F(PtObserveTest, CodeZeroButtonRequestsAChoiceAtItsRect) {
    Teams(1);
    const FrameId parent = FrameCreate(m_holder, 0, 0, PtRecordRequest, nullptr, nullptr);
    FrameSetRect(parent, { 10, 10 }, { 300, 300 });
    const FrameId sw = FrameCreate(parent, 0x300, 0, PtObserveSwitchProc, nullptr, nullptr);
    FrameSetRect(sw, { 20, 30 }, { 200, 50 });
    FrameRectLayoutPass();
    s_requests = 0;
    FrameSendMsg(FrameGetChild(sw, PT_OBSERVE_CHILD_MORE), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    ASSERT_EQ(1, s_requests);
    EXPECT_EQ(32.0f, s_request.x0);  // 24 + the gap of 8
    EXPECT_EQ(26.0f, s_request.y0);
    EXPECT_EQ(56.0f, s_request.x1);
    EXPECT_EQ(50.0f, s_request.y1);
    EXPECT_EQ(4u, s_request.partyId);
    FrameDestroy(parent);
}

// A game without teams: only the code-0 button, no party, and an observe
// entry without a roster that tells its parent nothing.
TEST_F(PtObserveTest, GameWithoutTeamsShowsNoRoster) {
    const FrameId sw = Switch();
    EXPECT_EQ(std::vector<FrameId>{ FrameGetChild(sw, PT_OBSERVE_CHILD_MORE) }, Children(sw));
    EXPECT_EQ(0u, Chosen(sw));
    FrameDestroy(sw);

    const FrameId entry = FrameCreate(m_holder, 0x380, 0, PtObserveProc, nullptr, nullptr);
    EXPECT_FALSE(FrameGetChild(entry, PT_OBSERVE_CHILD_VIEW));
    EXPECT_TRUE(TakeHeard().empty());
    float height = 9;
    FrameSendMsg(entry, PT_OBSERVE_MSG_PARTY, nullptr, &height);
    EXPECT_EQ(0.0f, height);
    FrameDestroy(entry);
}

// Every choice builds a new roster of the party and tells the parent; the
// entry's height answer is the roster view's.
TEST_F(PtObserveTest, EntryRebuildsTheRosterOnEveryChoice) {
    Teams(3);
    const FrameId entry = FrameCreate(m_holder, 0x380, 0, PtObserveProc, nullptr, nullptr);
    EXPECT_EQ((std::vector<PtHeard>{ { PT_NOTIFY_VALUE, 4, {} } }), TakeHeard());
    const FrameId first = FrameGetChild(entry, PT_OBSERVE_CHILD_VIEW);
    ASSERT_TRUE(first);
    EXPECT_TRUE(FrameHasClass(CtlViewGetPage(first), PtRosterProc));

    const uint32_t same[5] = { 0, 0, 0, 0, 4 };
    FrameSendMsg(entry, PT_OBSERVE_MSG_CHOOSE, (void *) same, nullptr);
    EXPECT_EQ((std::vector<PtHeard>{ { PT_NOTIFY_VALUE, 4, {} } }), TakeHeard());
    const FrameId again = FrameGetChild(entry, PT_OBSERVE_CHILD_VIEW);
    EXPECT_NE(first, again);

    const uint32_t other[5] = { 0, 0, 0, 0, 8 };
    FrameSendMsg(entry, PT_OBSERVE_MSG_CHOOSE, (void *) other, nullptr);
    EXPECT_EQ((std::vector<PtHeard>{ { PT_NOTIFY_VALUE, 8, {} } }), TakeHeard());
    float height = -1;
    FrameSendMsg(entry, PT_OBSERVE_MSG_PARTY, nullptr, &height);
    EXPECT_EQ(FrameMeasure(FrameGetChild(entry, PT_OBSERVE_CHILD_VIEW), { 0, 0 }).y, height);
    FrameDestroy(entry);
}

// Each button owns its material and releases it with its textures: after
// the first switch made the class's pictures, a second one made and
// destroyed leaves no handle behind, a guild's emblem included.
TEST_F(PtObserveTest, ButtonsReleaseTheirMaterials) {
    ASSERT_TRUE(Receive({ 428, 2, 899, TEAM_PARTY_FLAG_GUILD | TEAM_PARTY_FLAG_CAPE, 0, 1, (uintptr_t) L"Guild" }));
    ASSERT_TRUE(Receive({ 429, 2, 1, 2, 3, 0, 0, 1, 0, 5, 6, (uintptr_t) L"Guild", (uintptr_t) L"TAG" }));
    Teams(3);
    FrameDestroy(Switch());
    unsigned before = 0, after = 0, chunks = 0;
    HandleGetCounts(&before, &chunks);
    const FrameId sw = Switch();
    EXPECT_EQ(5u, Children(sw).size());
    unsigned during = 0;
    HandleGetCounts(&during, &chunks);
    EXPECT_LT(before, during);
    FrameDestroy(sw);
    HandleGetCounts(&after, &chunks);
    EXPECT_EQ(before, after);
}

// The party frame of an observer shows the entry and takes its party's
// colour and name.
TEST_F(PtObserveTest, PartyFrameShowsTheObservedParty) {
    Teams(3);
    const FrameId frame = FrameCreate(m_holder, 0, 0, PtFrameProc, nullptr, nullptr);
    const FrameId entry = FrameGetChild(frame, PT_FRAME_CHILD_OBSERVE);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(FrameHasClass(entry, PtObserveProc));
    EXPECT_EQ(4u, FrameGetUserData(entry));
    const uint32_t choice[5] = { 0, 0, 0, 0, 6 };
    FrameSendMsg(frame, PT_FRAME_MSG_PARTY, (void *) choice, nullptr);
    EXPECT_EQ(6u, FrameGetUserData(entry));
    FrameDestroy(frame);
}

// Counts the layout passes a frame hears.
int s_layouts = 0;
int PtCountLayouts (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_RECT_CHANGED)
        ++s_layouts;
    return FrameDefProc(hdr, msg, reply);
}

class PtHudTest : public PtObserveTest {
protected:
    void SetUp () override {
        PtObserveTest::SetUp();
        Teams(3);
        m_screen = FrameCreate(m_holder, 0, 0, FrameDefProc, nullptr, nullptr);
        FrameSetRect(m_screen, { 0, 0 }, { 1000, 800 });
        m_hud = FrameCreate(m_screen, 0, 88, PtObservedPartiesHudProc, nullptr, L"ObservedPartiesHud");
        FrameBroadcastMsg(UI_MSG_OBSERVED_PARTY_CHANGED, nullptr, nullptr);
        m_strip = FrameGetChild(m_hud, PT_HUD_CHILD_STRIP);
    }
    void Place (MathVec2 pos, MathVec2 size) {
        FrameSetRect(m_hud, pos, size);
        FrameRectLayoutPass();
        FrameRectLayoutPass();  // the corner is known once the HUD has moved
    }
    // The teams in ranked order, by their index in PT_PARTIES (99: a token
    // of no party).
    static void Announce (std::initializer_list<unsigned> teams) {
        std::vector<uint32_t> tokens;
        for (unsigned team : teams)
            tokens.push_back(PT_TOKEN_FIRST + team);
        UiMsgObservedPartiesChanged msg = { (uint32_t) tokens.size(), tokens.data() };
        FrameBroadcastMsg(UI_MSG_OBSERVED_PARTIES_CHANGED, &msg, nullptr);
    }
    // The strip's border, both sides.
    MathVec2 Border () const {
        const MathRect insets = FrameGetInsets(m_strip);
        return { insets.x0 + insets.x1, insets.y0 + insets.y1 };
    }
    FrameId Roster (uint32_t partyId) const {
        return FrameGetChild(m_strip, (FrameChildCode) (PT_HUD_ROSTER_FIRST + partyId));
    }
    std::vector<uint32_t> Shown () const {
        std::vector<uint32_t> parties;
        for (FrameId child : Children(m_strip))
            if (FrameIsShown(child))
                parties.push_back((uint32_t) (FrameGetChildCode(child) - PT_HUD_ROSTER_FIRST));
        return parties;
    }

    FrameId m_screen = 0;
    FrameId m_hud    = 0;
    FrameId m_strip  = 0;
};

// The strip exists from the first party change on, hidden until a ranking
// names a party; tokens without a party are left out.
TEST_F(PtHudTest, StripShowsTheRankedParties) {
    ASSERT_TRUE(m_strip);
    EXPECT_FALSE(FrameIsShown(m_strip));
    EXPECT_TRUE(FrameHasClass(m_strip, UiCtlPanelProc));
    Place({ 0, 0 }, { 900, 300 });
    Announce({ 2, 99, 0 });
    FrameRectLayoutPass();
    EXPECT_TRUE(FrameIsShown(m_strip));
    EXPECT_EQ((std::vector<uint32_t>{ 8, 4 }), Shown());
    const float border = Border().x;
    EXPECT_EQ(560.0f + border, FrameMeasure(m_strip, { 900, 0 }).x);  // 280 a party
    EXPECT_EQ(300.0f, FrameMeasure(m_strip, { 300, 0 }).x);
    Announce({});
    EXPECT_FALSE(FrameIsShown(m_strip));
    EXPECT_EQ(border, FrameMeasure(m_strip, { 900, 0 }).x);
}

// n = min(count, ceil(w / 220)) rosters, w / n wide with gaps of 4; a
// wider strip brings hidden rosters back without making them again.
TEST_F(PtHudTest, StripShowsTheRostersThatFit) {
    Announce({ 0, 1, 2 });
    const float border = Border().x;
    Place({ 0, 0 }, { 400 + border, 300 });  // a client width of 400: two rosters
    EXPECT_EQ((std::vector<uint32_t>{ 4, 6 }), Shown());
    const auto [pos4, size4] = Rect(Roster(4));
    const auto [pos6, size6] = Rect(Roster(6));
    EXPECT_EQ(0.0f, pos4.x);
    EXPECT_EQ(200.0f, size4.x);
    EXPECT_EQ(204.0f, pos6.x);
    EXPECT_FALSE(Roster(8));

    Place({ 0, 0 }, { 900, 300 });
    EXPECT_EQ((std::vector<uint32_t>{ 4, 6, 8 }), Shown());
    EXPECT_EQ(280.0f, Rect(Roster(4)).second.x);
    const FrameId third = Roster(8);
    Place({ 0, 0 }, { 220 + border, 300 });
    EXPECT_EQ(std::vector<uint32_t>{ 4 }, Shown());
    EXPECT_FALSE(FrameIsShown(third));
    Place({ 0, 0 }, { 900, 300 });
    EXPECT_EQ(third, Roster(8));
    EXPECT_EQ((std::vector<uint32_t>{ 4, 6, 8 }), Shown());

    // Shown rosters keep their places under a new ranking.
    Announce({ 2, 0, 1 });
    FrameRectLayoutPass();
    EXPECT_EQ((std::vector<uint32_t>{ 4, 6, 8 }), Shown());
}

// The same ranking twice causes no layout; nor does any while the pointer
// is over the strip.
TEST_F(PtHudTest, StripKeepsItsListWhenUnchangedOrUnderThePointer) {
    Announce({ 0, 1 });
    Place({ 0, 0 }, { 900, 300 });
    FrameSubclass(m_strip, PtCountLayouts, 0);
    s_layouts = 0;
    Announce({ 0, 1 });
    FrameRectLayoutPass();
    EXPECT_EQ(0, s_layouts);

    FrameMouseOverMsg over = { Roster(4), 0 };
    Deliver(m_strip, PT_HUD_MSG_MOUSE_FRAME, &over);
    Announce({ 2 });
    FrameRectLayoutPass();
    EXPECT_EQ(0, s_layouts);
    EXPECT_EQ((std::vector<uint32_t>{ 4, 6 }), Shown());

    over = { m_screen, Roster(4) };
    Deliver(m_strip, PT_HUD_MSG_MOUSE_FRAME, &over);
    Announce({ 2 });
    FrameRectLayoutPass();
    EXPECT_LT(0, s_layouts);
    EXPECT_EQ(std::vector<uint32_t>{ 8 }, Shown());
}

// The strip sits in the screen corner nearest to the HUD's centre.
TEST_F(PtHudTest, StripSitsInTheNearestCorner) {
    Announce({ 0 });
    const struct {
        MathVec2 pos;
        bool     left, lower;
    } cases[] = {
        { { 10, 10 }, true, true },
        { { 480, 10 }, false, true },
        { { 10, 480 }, true, false },
        { { 480, 480 }, false, false },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos.x << "," << c.pos.y);
        Place(c.pos, { 500, 300 });
        const auto [pos, size] = Rect(m_strip);
        EXPECT_EQ(280.0f + Border().x, size.x);
        EXPECT_EQ(c.left ? 0.0f : 500.0f - size.x, pos.x);
        EXPECT_EQ(c.lower ? 0.0f : 300.0f - size.y, pos.y);
    }
}

} // namespace
