// The mercenary roster over the real game state and a controlled player: the
// slot count from the account's counters, the chatter spinner, what an empty
// or occupied slot offers, the requests sent, the name confirmation and the
// preview's dress.

#include "client/ui/game/gmmercenary.h"

#include "client/account/acctcli_local.h"
#include "client/char/chclihero_local.h"
#include "client/char/chcliui.h"
#include "client/ui/controls/uictlnameconfirm.h"
#include "client/ui/game/gmdoll.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/tests/state/gmplayertest.h"
#include "base/rtl/str.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlscroll.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/gr/tests/grddirec.h"

#include <string>
#include <vector>

namespace {

constexpr unsigned MR_ROW        = 24;
constexpr unsigned MR_PROFESSION = 3;
constexpr uint32_t MR_LOOK       = GM_DOLL_TEST_APPEARANCE;
constexpr unsigned MR_MSG_SET    = 84;  // the mercenary request: {hero, chatter + 1, or 0 to clear}

using MrWords = std::vector<uint32_t>;

class GmMercenaryTest : public GmPlayerFixture {
protected:
    GmMercenaryTest () : GmPlayerFixture(MR_PROFESSION, MR_LOOK) {}
    void SetUp () override {
        GmPlayerFixture::SetUp();
        for (unsigned slot = 0; slot < MERCENARY_SLOTS; ++slot)
            ASSERT_TRUE(Receive({ 114, MercenaryHero(slot), 20, 1, 2, 5, 6, 7, 0 }));
        CharCliTextSet(&CharCliPlayerGrow(CharCliContextGet(), OWN_PLAYER, "test")->charName, L"Own Name");
        // The confirmation's edit box takes the focus, and with it the input method's window.
        DdiRecReset();
        m_device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
        ASSERT_TRUE(m_device);
        GrDeviceSetDefault(m_device);
    }
    void TearDown () override {
        if (const FrameId open = Window())
            FrameDestroy(open);
        GrDeviceSendCommands(m_device);
        HandleClose(m_device);
        GmPlayerFixture::TearDown();
    }
    static void Counters (uint32_t a, uint32_t b, uint32_t c) {
        auto & counters = AccountCliGetContext()->counters;
        counters.Add({ 119, a, 0 });
        counters.Add({ 120, b, 0 });
        counters.Add({ 121, c, 0 });
    }
    // A copy of a character of that name in the slot.
    static void Occupy (unsigned slot, const wchar_t name[], uint32_t chest = 0) {
        CharHeroData * hero = HeroPoolFind(MercenaryHero(slot));
        ASSERT_TRUE(hero);
        hero->customLook   = MR_LOOK;
        hero->equipment[0] = chest;
        StrCopy(hero->name, name, HERO_NAME_CHARS);
    }
    FrameId Open () {
        FrameBroadcastMsg(UI_MSG_OPEN_MERCENARY_ROSTER, nullptr, nullptr);
        return Window();
    }
    FrameId Window () const { return GmFloatingDialogFind(m_view, MR_ROW); }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(Window(), code); }
    FrameId Icon (unsigned slot) const {
        const FrameId view = FrameGetChild(Child(MERCENARY_CHILD_PICKER), 0);
        return CtlFrameListGetItemFrameId(CtlViewGetPage(view), (FrameChildCode) slot);
    }
    unsigned IconCount () const {
        unsigned count = 0;
        while (Icon(count))
            ++count;
        return count;
    }
    static void Click (FrameId button) { FrameSendMsg(button, CTL_BTN_MSG_CLICK, nullptr, nullptr); }
    void Pick (unsigned slot) const {
        FrameNotify(Child(MERCENARY_CHILD_PICKER), MERCENARY_PICKER_NOTIFY_PICK, slot, nullptr);
    }
    static std::wstring Text (FrameId textMl) {
        TArray<wchar_t> text;
        CtlTextMlGetText(textMl, &text);
        return text.Count() ? text.Ptr() : L"";
    }
    std::wstring Info () const { return Text(Child(MERCENARY_CHILD_INFO)); }
    std::wstring Cost () const { return Text(Child(MERCENARY_CHILD_COST)); }
    // What an empty slot offers: the spinner, its text and Random.
    bool Offered () const {
        return FrameIsShown(Child(MERCENARY_CHILD_SPINNER)) && FrameIsShown(Child(MERCENARY_CHILD_COST)) &&
               FrameIsEnabled(Child(MERCENARY_CHILD_RANDOM));
    }
    std::vector<MrWords> Requests () {
        std::vector<MrWords> requests;
        for (const GameStateSent & sent : TakeSent())
            if (sent.id == MR_MSG_SET)
                requests.push_back({ sent.Word(1), sent.Word(2) });
        return requests;
    }
    // Types into the confirmation's edit box as the player would.
    void Type (const wchar_t text[]) const {
        const FrameId edit = FrameGetChild(Child(MERCENARY_CHILD_CONFIRM), NAME_CONFIRM_CHILD_EDIT);
        CtlEditSetText(edit, text);
        FrameNotify(edit, CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
    }
    bool ConfirmEnabled () const {
        return FrameIsEnabled(FrameGetChild(Child(MERCENARY_CHILD_CONFIRM), NAME_CONFIRM_CHILD_OK));
    }

    HGrDevice m_device = nullptr;
};

TEST_F(GmMercenaryTest, TheCountersGiveTheSlotsUpToEight) {
    struct Case {
        uint32_t a, b, c;
        unsigned slots;
    };
    const Case cases[] = { { 0, 0, 0, 0 }, { 1, 2, 0, 3 }, { 5, 4, 3, 8 }, { 0xffffffff, 0, 2, 8 } };
    for (const Case & c : cases) {
        AccountCliGetContext()->counters.SetCount(0);
        Counters(c.a, c.b, c.c);
        ASSERT_TRUE(Open());
        EXPECT_EQ(c.slots, IconCount()) << c.a << " " << c.b << " " << c.c;
        FrameDestroy(Window());
    }
}

TEST_F(GmMercenaryTest, TheChatterWrapsAndRandomSendsTheSlotsHeroWithIt) {
    Counters(1, 1, 1);
    ASSERT_TRUE(Open());
    EXPECT_EQ(std::wstring(TextEncode(93734)), Info());
    EXPECT_TRUE(Offered());
    EXPECT_FALSE(FrameIsEnabled(Child(MERCENARY_CHILD_APPLY)));
    EXPECT_EQ(std::wstring(TextEncode(93735)), Cost());
    FrameNotify(Child(MERCENARY_CHILD_SPINNER), CTL_SCROLL_NOTIFY_LINE_MAX, 0, nullptr);
    EXPECT_EQ(std::wstring(TextEncode(93911)), Cost()) << "below 0 wraps to 13";
    FrameNotify(Child(MERCENARY_CHILD_SPINNER), CTL_SCROLL_NOTIFY_LINE_MIN, 0, nullptr);
    EXPECT_EQ(std::wstring(TextEncode(93735)), Cost()) << "above 13 wraps to 0";
    FrameNotify(Child(MERCENARY_CHILD_SPINNER), CTL_SCROLL_NOTIFY_LINE_MIN, 0, nullptr);
    EXPECT_EQ(std::wstring(TextEncode(93751)), Cost());

    Pick(2);
    TakeSent();
    Click(Child(MERCENARY_CHILD_RANDOM));
    EXPECT_EQ((std::vector<MrWords>{ { MercenaryHero(2), 2 } }), Requests()) << "chatter 1 travels as 2";
    // The own character now holds slot 2: the window shows it at once.
    EXPECT_EQ(std::wstring(TextEncodeParams(8, { { TEXT_PARAM_LITERAL_FIRST, L"Own Name" } })), Info());
    EXPECT_TRUE(FrameIsEnabled(Child(MERCENARY_CHILD_APPLY)));
    EXPECT_FALSE(FrameIsEnabled(Child(MERCENARY_CHILD_RANDOM)));
}

TEST_F(GmMercenaryTest, AnEmptySlotOffersNothingWhileTheOwnCharacterHoldsOne) {
    Counters(4, 0, 0);
    Occupy(3, L"Someone Else");
    ASSERT_TRUE(Open());
    EXPECT_TRUE(Offered()) << "another character's copy does not count";
    Occupy(1, L"Own Name");
    Pick(0);
    EXPECT_EQ(std::wstring(TextEncode(93733)), Info());
    EXPECT_FALSE(FrameIsShown(Child(MERCENARY_CHILD_SPINNER)));
    EXPECT_FALSE(FrameIsShown(Child(MERCENARY_CHILD_COST)));
    EXPECT_FALSE(FrameIsEnabled(Child(MERCENARY_CHILD_RANDOM)));
    // A slot beyond the count is not looked at.
    Occupy(1, L"Someone Else");
    Occupy(5, L"Own Name");
    Pick(0);
    EXPECT_TRUE(Offered());
    Pick(3);
    EXPECT_TRUE(FrameIsEnabled(Child(MERCENARY_CHILD_APPLY)));
    Pick(4);
    EXPECT_FALSE(FrameIsEnabled(Child(MERCENARY_CHILD_APPLY))) << "picking the count wraps to slot 0";
    EXPECT_TRUE(Offered());
}

TEST_F(GmMercenaryTest, TheOccupantsNameTypedWithDoubledSpacesConfirmsAndClears) {
    Counters(2, 0, 0);
    Occupy(1, L"Ann Lee");
    ASSERT_TRUE(Open());
    Pick(1);
    Click(Child(MERCENARY_CHILD_APPLY));
    ASSERT_TRUE(Child(MERCENARY_CHILD_CONFIRM));
    EXPECT_FALSE(ConfirmEnabled());
    Type(L"Ann  Lee");
    EXPECT_TRUE(ConfirmEnabled()) << "runs of white space collapse";
    Type(L"ann lee");
    EXPECT_FALSE(ConfirmEnabled()) << "letter case counts";
    Type(L"Ann Lee ");
    EXPECT_TRUE(ConfirmEnabled());

    // Cancel closes it without a request.
    TakeSent();
    Click(FrameGetChild(Child(MERCENARY_CHILD_CONFIRM), NAME_CONFIRM_CHILD_CANCEL));
    EXPECT_FALSE(Child(MERCENARY_CHILD_CONFIRM));
    EXPECT_TRUE(Requests().empty());

    Click(Child(MERCENARY_CHILD_APPLY));
    Type(L"Ann Lee");
    Click(FrameGetChild(Child(MERCENARY_CHILD_CONFIRM), NAME_CONFIRM_CHILD_OK));
    EXPECT_FALSE(Child(MERCENARY_CHILD_CONFIRM));
    EXPECT_EQ((std::vector<MrWords>{ { MercenaryHero(1), 0 } }), Requests());
    EXPECT_EQ(std::wstring(TextEncode(93734)), Info()) << "the slot is empty again";
    EXPECT_FALSE(FrameIsEnabled(Child(MERCENARY_CHILD_APPLY)));
}

// An empty slot shows the own character in what it wears, the costume
// slots only by their display flags; an occupied one its copy's look.
TEST_F(GmMercenaryTest, ThePreviewDressesTheOwnCharacterByTheDisplayFlags) {
    constexpr uint32_t COAT = 500, BODY = 501, HAT = 502;
    const unsigned     types[] = { TypeOfSlot(2), TypeOfSlot(7), TypeOfSlot(8) };
    const uint32_t     items[] = { COAT, BODY, HAT };
    const unsigned     slots[] = { 2, 7, 8 };
    for (unsigned i = 0; i < 3; ++i) {
        ASSERT_NE(~0u, types[i]) << slots[i];
        Item(items[i], types[i]);
    }
    OwnInventory({ 4 });
    for (unsigned i = 0; i < 3; ++i)
        Put(items[i], 200, slots[i]);
    Counters(2, 0, 0);
    struct Case {
        uint32_t flags, body, hat;
    };
    const Case cases[] = { { 0, 0, 0 }, { 0x10, BODY, 0 }, { 0x40, 0, HAT }, { 0xA0, 0, 0 } };
    for (const Case & c : cases) {
        ASSERT_TRUE(Receive({ 238, c.flags, 0xff }));
        ASSERT_TRUE(Open());
        const GmDollState preview = GmDollGetState(Child(MERCENARY_CHILD_PREVIEW));
        EXPECT_EQ(COAT, preview.items[2]) << c.flags;
        EXPECT_EQ(c.body, preview.items[7]) << c.flags;
        EXPECT_EQ(c.hat, preview.items[8]) << c.flags;
        EXPECT_EQ(MR_LOOK, preview.appearance);
        FrameDestroy(Window());
    }
    Occupy(1, L"Ann Lee");
    ASSERT_TRUE(Open());
    Pick(1);
    const GmDollState occupant = GmDollGetState(Child(MERCENARY_CHILD_PREVIEW));
    EXPECT_EQ(0u, occupant.items[2]) << "the copy wears its own pieces, not the own inventory";
    EXPECT_EQ(MR_LOOK, occupant.appearance);
}

} // namespace
