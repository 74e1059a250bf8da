// Invitations: the guest countdown, the lists' buttons by kind and rank,
// accepting and declining with the pending marks, and the invite edit's fee.

#include "base/rtl/time.h"
#include "client/item/itcli.h"
#include "client/item/itemname.h"
#include "client/ui/game/guild/tests/guildtest.h"
#include "client/ui/uigame.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlframelist.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frlocal.h"
#include "testing/qvtest.h"

namespace {

constexpr uint32_t ENGINE_KEY_ENTER = 20;

class GuildInviteTest : public GuildFixture {
protected:
    FrameId List (FrameId invitations) const {
        return CtlViewGetPage(FrameGetChild(invitations, GUILD_INVITE_LIST_CHILD_LIST));
    }
    static FrameId Accept (FrameId list) { return FrameGetChild(list, GUILD_INVITE_LIST_CHILD_ACCEPT); }
    static FrameId Decline (FrameId list) { return FrameGetChild(list, GUILD_INVITE_LIST_CHILD_DECLINE); }
    FrameId Line (FrameId list, unsigned slot) const { return CtlFrameListGetItemFrameId(List(list), (FrameChildCode) slot); }
    void Select (FrameId list, unsigned slot) { FrameNotify(Line(list, slot), CTL_FRAMELIST_ITEM_NOTIFY_SELECT, 0, nullptr); }
    // The player's own window without a guild: its member and guest lists.
    FrameId Unguilded (FrameChildCode list) {
        RosterReady();
        EXPECT_TRUE(Open());
        return FrameGetChild(Content(), list);
    }
    FrameId KindList (uint32_t kind) {
        return FrameCreate(m_root, 0, 40, GuildInvitationListProc, FrameMsgFromValue(kind), nullptr);
    }
    static std::vector<bool> Buttons (FrameId list) {
        return { FrameIsShown(Accept(list)), FrameIsEnabled(Accept(list)), FrameIsShown(Decline(list)),
                 FrameIsEnabled(Decline(list)) };
    }
};

TEST_F(GuildInviteTest, GuestTimeLeftCountsFromIssue) {
    const uint32_t t0 = 1000;
    const struct {
        uint32_t      minutes, received, now;
        GuildTimeLeft left;
    } cases[] = {
        { 470, t0, t0, { 0, 10 } },
        { 419, t0, t0, { 2, 0 } },                      // 61 minutes left
        { 420, t0, t0, { 1, 0 } },                      // 60
        { 421, t0, t0, { 0, 59 } },
        { 0, t0, t0, { 8, 0 } },
        { 460, t0, t0 + 5 * 60000 + 59999, { 0, 15 } },  // whole minutes only
        { 470, 0xFFFFFFFFu - 59999, 60000, { 0, 8 } },   // the clock wrapped
        { 480, t0, t0, { 0, 0 } },
        { 470, t0, t0 + 20 * 60000, { 0, 0 } },
        { 0xFFFFFFFFu, t0, t0 + 60000, { 0, 0 } },
    };
    for (const auto & c : cases) {
        const GuildTimeLeft left = GuildInvitationTimeLeft(c.minutes, c.received, c.now);
        EXPECT_EQ(c.left.hours, left.hours) << c.minutes << " at " << c.now;
        EXPECT_EQ(c.left.minutes, left.minutes) << c.minutes << " at " << c.now;
    }
}

TEST_F(GuildInviteTest, GuestLineShowsTheTimeLeftAndItsAcceptTravels) {
    PlaceInWorld(false);
    Invite(3, GUILD_INVITE_GUEST, L"Hosts", 470);
    Invite(4, GUILD_INVITE_GUEST, L"Later", 419);
    const FrameId guests = Unguilded(GUILD_INVITE_PAGE_CHILD_GUEST);
    const unsigned first = SlotOf(GUILD_INVITE_GUEST);
    EXPECT_EQ(std::wstring(TextEncodeParams(520, { { 1, 10u } })),
              Coded(FrameGetChild(Line(guests, first), GUILD_INVITATION_CHILD_TIME)));
    EXPECT_EQ(std::wstring(TextEncodeParams(519, { { 1, 2u } })),
              Coded(FrameGetChild(Line(guests, first + 1), GUILD_INVITATION_CHILD_TIME)));

    // The 30-second timer counts down; it runs on, and stops at 0.
    const FrameId time = FrameGetChild(Line(guests, first), GUILD_INVITATION_CHILD_TIME);
    FrameMsgTimer tick = { 0, 30 };
    ClockAdvance(4 * 60000);
    FrameMsgSend(FrameLookup(Line(guests, first)), FRAME_MSG_TIMER, &tick, nullptr);
    EXPECT_EQ(std::wstring(TextEncodeParams(520, { { 1, 6u } })), Coded(time));
    ClockAdvance(20 * 60000);
    FrameMsgSend(FrameLookup(Line(guests, first)), FRAME_MSG_TIMER, &tick, nullptr);
    EXPECT_EQ(std::wstring(TextEncodeParams(520, { { 1, 0u } })), Coded(time));

    // Guests accept by travelling to the hall; nothing is sent, no decline.
    Select(guests, first);
    EXPECT_EQ((std::vector<bool>{ true, true, false, false }), Buttons(guests));
    Watch(UI_MSG_TRAVEL_GUILD_HALL, { GsField::WORD, GsField::WORD, GsField::WORD, GsField::WORD });
    TakeSent();
    Click(Accept(guests));
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { UI_MSG_TRAVEL_GUILD_HALL, 0x03030303, 0x03030303, 0x03030303,
                                                     0x03030303 } }),
              TakeBroadcastWords());

    // In world 1 there is nothing to accept.
    GmFloatingDialogClose(m_view, ROW_GUILD);
    PlaceInWorld(true);
    const FrameId again = Unguilded(GUILD_INVITE_PAGE_CHILD_GUEST);
    Select(again, first);
    EXPECT_EQ((std::vector<bool>{ false, false, false, false }), Buttons(again));
}

TEST_F(GuildInviteTest, MembershipAcceptWaitsAndARefusalLetsThePlayerRetry) {
    Invite(3, GUILD_INVITE_MEMBERSHIP, L"Theirs");
    Invite(4, GUILD_INVITE_MEMBERSHIP, L"Others");
    const FrameId members = Unguilded(GUILD_INVITE_PAGE_CHILD_MEMBER);
    const unsigned first = SlotOf(GUILD_INVITE_MEMBERSHIP);
    // The first line was selected as it came alone.
    EXPECT_EQ((std::vector<bool>{ true, true, true, true }), Buttons(members));
    TakeSent();

    // A double click accepts.
    FrameNotify(Line(members, first), FRAME_NOTIFY_EX + 2, 0, nullptr);
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(180u, sent[0].id);
    const uint32_t serial = sent[0].Word(1);
    EXPECT_EQ(1u, serial);
    EXPECT_EQ((std::vector<bool>{ true, false, true, false }), Buttons(members));
    // Another line may be declined meanwhile, not accepted.
    Select(members, first + 1);
    EXPECT_EQ((std::vector<bool>{ true, false, true, true }), Buttons(members));
    Select(members, first);

    Done(serial, GUILD_RESULT_NO_INVITATION);
    ASSERT_TRUE(ErrorBox());
    EXPECT_EQ(std::wstring(TextEncodeParams(1835, { { 7, L"Theirs" } })), BoxText(ErrorBox()));
    EXPECT_EQ((std::vector<bool>{ true, true, true, true }), Buttons(members));

    // A decline in flight marks its line; the removal takes the line away.
    Click(Decline(members));
    sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(181u, sent[0].id);
    EXPECT_EQ((std::vector<bool>{ true, false, true, false }), Buttons(members));
    Guid guid = MakeGuid(3);
    ASSERT_TRUE(Receive({ 291, (uintptr_t) guid.bytes, GUILD_INVITE_MEMBERSHIP }));
    EXPECT_FALSE(Line(members, first));
    // A new invitation arrives as a new line.
    Invite(5, GUILD_INVITE_MEMBERSHIP, L"Newest");
    EXPECT_TRUE(Line(members, SlotOf(GUILD_INVITE_MEMBERSHIP)));
}

TEST_F(GuildInviteTest, AllianceInvitationsAreForTheLeaderAlone) {
    Join(GUILD_RANK_OFFICER);
    Invite(6, GUILD_INVITE_ALLIANCE, L"Allies");
    Invite(7, GUILD_INVITE_GUEST, L"Guests");
    ASSERT_TRUE(Open());
    const FrameId alliance = KindList(GUILD_INVITE_ALLIANCE);
    const unsigned slot = SlotOf(GUILD_INVITE_ALLIANCE);
    EXPECT_TRUE(Line(alliance, slot));
    EXPECT_FALSE(Line(alliance, SlotOf(GUILD_INVITE_GUEST)));
    Select(alliance, slot);
    EXPECT_EQ((std::vector<bool>{ false, false, false, false }), Buttons(alliance));
    Rank(GUILD_RANK_LEADER);
    EXPECT_EQ((std::vector<bool>{ true, true, true, true }), Buttons(alliance));
    TakeSent();
    Click(Accept(alliance));
    const std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(180u, sent[0].id);
}

class GuildInviteEditTest : public GuildFixture {
protected:
    void SetUp () override {
        GuildFixture::SetUp();
        Join(GUILD_RANK_OFFICER);
        ASSERT_TRUE(Open());  // the transactions live with the window
        m_edit = FrameCreate(m_root, 0, 41, GuildInviteEditProc, FrameMsgFromValue(GUILD_INVITE_MEMBERSHIP), nullptr);
    }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_edit, code); }
    void Type (const wchar_t text[]) {
        for (const wchar_t * ch = text; *ch; ++ch) {
            FrameCharMsg msg = { (uint16_t) *ch, 0, 0 };
            FrameMsgSend(FrameLookup(Child(GUILD_INVITE_EDIT_CHILD_EDIT)), FRAME_MSG_CHAR, &msg, nullptr);
        }
    }
    void Enter () {
        FrameKeyMsg key = { ENGINE_KEY_ENTER, 0, 0 };
        FrameMsgSend(FrameLookup(Child(GUILD_INVITE_EDIT_CHILD_EDIT)), FRAME_MSG_KEY_DOWN, &key, nullptr);
    }
    void Gold (uint32_t carried) {
        const uint32_t now = ItemCliGetGold();
        if (carried >= now)
            ASSERT_TRUE(Receive({ 319, 1, carried - now }));
        else
            ASSERT_TRUE(Receive({ 334, 1, now - carried }));
    }
    std::wstring Field () const {
        wchar_t text[32];
        CtlEditGetText(Child(GUILD_INVITE_EDIT_CHILD_EDIT), 32, text);
        return text;
    }

    FrameId m_edit = 0;
};

TEST_F(GuildInviteEditTest, PlusWaitsForANameAndTheFeeIsConfirmed) {
    const FrameId plus = Child(GUILD_INVITE_EDIT_CHILD_INVITE);
    EXPECT_FALSE(FrameIsEnabled(plus));
    Gold(100);
    Enter();
    EXPECT_FALSE(Child(GUILD_INVITE_EDIT_CHILD_CONFIRM)) << "Enter on an empty field";
    Type(L"Bob");
    EXPECT_TRUE(FrameIsEnabled(plus));
    Enter();
    const FrameId confirm = Child(GUILD_INVITE_EDIT_CHILD_CONFIRM);
    ASSERT_TRUE(confirm);
    EXPECT_EQ(std::wstring(TextEncodeParams(525, { { 10, ItemCliFormatMoney(100, true) }, { 8, L"Bob" } })),
              BoxText(confirm, false));
    TakeSent();
    FrameNotify(FrameGetChild(confirm, DLG_MSG_CHILD_BTN6), CTL_NOTIFY_CLICKED, 0, nullptr);
    const std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(179u, sent[0].id);
    EXPECT_EQ(L"Bob", sent[0].Text(8));
    EXPECT_EQ(L"", Field());
    EXPECT_FALSE(FrameIsEnabled(plus));
}

TEST_F(GuildInviteEditTest, OneGoldShortNamesTheMissingGold) {
    Gold(99);
    Type(L"Bob");
    TakeSent();
    Click(Child(GUILD_INVITE_EDIT_CHILD_INVITE));
    const FrameId box = Child(GUILD_INVITE_EDIT_CHILD_MSG_BOX);
    ASSERT_TRUE(box);
    EXPECT_FALSE(Child(GUILD_INVITE_EDIT_CHILD_CONFIRM));
    EXPECT_EQ(std::wstring(TextEncodeParams(28233, { { 10, ItemCliFormatMoney(1, true) }, { 8, L"Bob" } })),
              BoxText(box));
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(L"Bob", Field());

    // The guest invitation's fee and text.
    const FrameId guest = FrameCreate(m_root, 0, 42, GuildInviteEditProc, FrameMsgFromValue(GUILD_INVITE_GUEST), nullptr);
    CtlEditSetText(FrameGetChild(guest, GUILD_INVITE_EDIT_CHILD_EDIT), L"Gus");
    FrameEnable(FrameGetChild(guest, GUILD_INVITE_EDIT_CHILD_INVITE), true);
    Gold(0);
    Click(FrameGetChild(guest, GUILD_INVITE_EDIT_CHILD_INVITE));
    EXPECT_EQ(std::wstring(TextEncodeParams(28232, { { 10, ItemCliFormatMoney(100, true) }, { 8, L"Gus" } })),
              BoxText(FrameGetChild(guest, GUILD_INVITE_EDIT_CHILD_MSG_BOX)));
    EXPECT_ASSERT(FrameCreate(m_root, 0, 43, GuildInviteEditProc, FrameMsgFromValue(3), nullptr),
                  "(unsigned)inviteType < arrsize(s_inviteDef)");
}

} // namespace
