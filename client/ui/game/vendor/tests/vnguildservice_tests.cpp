// The guild service page over the real character and item clients: the
// offer as the server's record gives it, what can be bought against the
// gold carried, the request the peer records and the confirmations.

#include "client/comm/commcli.h"
#include "client/const/constaccount.h"
#include "client/item/itemname.h"
#include "client/ui/game/controls/gmctlgold.h"
#include "client/ui/game/vendor/tests/vntest.h"
#include "client/ui/game/vendor/vnguildservice.h"
#include "client/ui/game/vendor/vnlocal.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlimage.h"

namespace {

class VnGuildServiceTest : public VnFixture {
protected:
    // The page of a new conversation offering these services, some owned.
    FrameId Open (uint32_t offered, uint32_t owned = 0) {
        Talk();
        EXPECT_TRUE(Receive({ 199, CHAR_TRANSACTION_GUILD_ADD_SERVICE, offered, owned }));
        return Page(0);
    }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(Page(0), code); }
    FrameId Buy () const { return Child(VN_GUILD_SERVICE_CHILD_BUY); }
    FrameId List () const { return CtlViewGetPage(Child(VN_GUILD_SERVICE_CHILD_LIST)); }
    FrameId Entry (uint32_t service) const { return CtlFrameListGetItemFrameId(List(), (FrameChildCode) service); }
    // The services listed, top to bottom.
    std::vector<uint32_t> Listed () const {
        std::vector<uint32_t> listed;
        FrameChildCode        code = 0;
        for (FrameId item = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code); item;
             item          = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_REL_NEXT, code, nullptr, &code))
            listed.push_back(code);
        return listed;
    }
    void Select (uint32_t service) { CtlFrameListSelectItem(List(), (FrameChildCode) service); }
    static bool Owned (FrameId entry) { return FrameIsShown(FrameGetChild(entry, VN_GUILD_ENTRY_CHILD_OWNED)); }
    static std::wstring Tip (uint32_t service, bool owned, uint32_t gold) {
        TArray<wchar_t> tip;
        VnGuildServiceBuyTip(service, owned, gold, &tip);
        return tip.Count() ? tip.Ptr() : L"";
    }
    static std::wstring Name (uint32_t service) { return TextEncode(VnGuildServiceGetInfo(service).nameTextId); }
    // The entry's double click, as its mouse press tells it.
    static void DoubleClick (FrameId entry) { FrameNotify(entry, VN_GUILD_ENTRY_NOTIFY_DOUBLE_CLICK, 0, nullptr); }
};

TEST_F(VnGuildServiceTest, TheOfferListsItsServicesLowestFirstWithTheirIconsAndPrices) {
    Open((1u << 12) | (1u << 3) | (1u << 7));
    ASSERT_EQ((std::vector<uint32_t>{ 3, 7, 12 }), Listed());
    const struct {
        uint32_t service;
        unsigned icon, nameTextId;
        uint32_t price;
    } cases[] = { { 3, 2, 990, 50000 }, { 7, 6, 998, 50000 }, { 12, 13, 79112, 10000 } };
    for (const auto & c : cases) {
        const FrameId entry = Entry(c.service);
        const FrameId icon  = FrameGetChild(entry, VN_GUILD_ENTRY_CHILD_ICON);
        EXPECT_TRUE(FrameIsShown(icon)) << c.service;
        EXPECT_EQ(c.icon, CtlImageListGetIndex(icon)) << c.service;
        EXPECT_EQ(std::wstring(TextEncode(c.nameTextId)), Coded(FrameGetChild(entry, VN_GUILD_ENTRY_CHILD_NAME)));
        EXPECT_EQ(c.service, FrameGetUserData(FrameGetChild(entry, VN_GUILD_ENTRY_CHILD_NAME)));
        EXPECT_EQ(c.price, VnGuildServicePrice(c.service)) << c.service;
        EXPECT_FALSE(Owned(entry)) << c.service;
    }
    // Services 12 to 14 take their icons out of order; other numbers have none.
    EXPECT_EQ(11u, VnGuildServiceGetInfo(13).icon);
    EXPECT_EQ(12u, VnGuildServiceGetInfo(14).icon);
    EXPECT_EQ(CTL_IMAGELIST_NONE, VnGuildServiceGetInfo(0).icon);
    EXPECT_EQ(100298u, VnGuildServiceGetInfo(15).nameTextId);
}

TEST_F(VnGuildServiceTest, ServicesPastTheRuleTableAreLeftOut) {
    Open(0xFFFF8000u | (1u << 14) | 1u);
    EXPECT_EQ((std::vector<uint32_t>{ 0, 14 }), Listed()) << "bit 0 stays, bits 15 to 31 go";
    EXPECT_FALSE(FrameIsShown(FrameGetChild(Entry(0), VN_GUILD_ENTRY_CHILD_ICON)));
}

TEST_F(VnGuildServiceTest, OwnedServicesShowTheirMarkAndCannotBeBought) {
    Control();
    Gold(200000);
    Open((1u << 3) | (1u << 9), 1u << 3);
    const FrameId owned = Entry(3);
    EXPECT_TRUE(Owned(owned));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(owned, VN_GUILD_ENTRY_CHILD_GOLD)));
    EXPECT_EQ(std::wstring(TextEncode(981)), Coded(FrameGetChild(owned, VN_GUILD_ENTRY_CHILD_OWNED)));
    Select(3);
    EXPECT_FALSE(FrameIsEnabled(Buy()));
    EXPECT_TRUE(FrameHasTooltip(Buy()));
    EXPECT_TRUE(Owned(Child(VN_GUILD_SERVICE_CHILD_DETAIL)));
    TakeSent();
    DoubleClick(owned);
    EXPECT_TRUE(TakeSent().empty()) << "a double click on an owned entry does nothing";

    Select(9);
    EXPECT_TRUE(FrameIsEnabled(Buy()));
    EXPECT_FALSE(FrameHasTooltip(Buy()));
    EXPECT_FALSE(Owned(Child(VN_GUILD_SERVICE_CHILD_DETAIL)));
}

TEST_F(VnGuildServiceTest, TheTooltipTellsWhyAServiceCannotBeBought) {
    const std::wstring name = Name(3);
    EXPECT_EQ(std::wstring(TextEncodeParams(984, { { 10, name.c_str() } })), Tip(3, true, 1000000));
    const std::wstring missing = ItemCliFormatMoney(1, true);
    EXPECT_EQ(std::wstring(TextEncodeParams(983, { { 10, name.c_str() }, { 11, missing.c_str() } })),
              Tip(3, false, 50000 - 1));
    EXPECT_EQ(L"", Tip(3, false, 50000));

    Control();
    Gold(50000 - 1);
    Open(1u << 3);
    Select(3);
    EXPECT_FALSE(FrameIsEnabled(Buy()));
    EXPECT_TRUE(FrameHasTooltip(Buy()));
    Gold(50000);
    EXPECT_TRUE(FrameIsEnabled(Buy())) << "the gold carried is followed";
    EXPECT_FALSE(FrameHasTooltip(Buy()));
}

TEST_F(VnGuildServiceTest, AConfirmedPurchaseMarksTheServiceOwnedAndTellsTheChat) {
    Control();
    Gold(100000);
    Open((1u << 3) | (1u << 11));
    Select(3);
    Watch(UI_MSG_CHAT_MESSAGE, { GsField::WORD, GsField::TEXT });
    TakeSent();
    DoubleClick(Entry(3));
    const std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(50u, sent[0].id);
    EXPECT_EQ(3u, sent[0].Word(1));
    // The message carries the price's low byte.
    EXPECT_EQ(50000u & 0xFF, sent[0].Word(2));
    EXPECT_EQ(0u, sent[0].Word(3)) << "no items";
    EXPECT_FALSE(FrameIsEnabled(Buy())) << "one purchase at a time";

    ASSERT_TRUE(Receive({ 203, CHAR_TRANSACTION_BUY }));
    EXPECT_FALSE(Owned(Entry(3))) << "another service's answer";
    ASSERT_TRUE(Receive({ 203, CHAR_TRANSACTION_GUILD_ADD_SERVICE }));
    EXPECT_TRUE(Owned(Entry(3)));
    EXPECT_TRUE(Owned(Child(VN_GUILD_SERVICE_CHILD_DETAIL)));
    EXPECT_FALSE(FrameIsEnabled(Buy()));
    const std::vector<GameStateBroadcast> chat = TakeBroadcasts();
    ASSERT_EQ(1u, chat.size());
    EXPECT_EQ(COMM_CHANNEL_NOTICE, chat[0].words[0]);
    const std::wstring name = Name(3);
    EXPECT_EQ(std::wstring(TextEncodeParams(1834, { { 10, name.c_str() } })), chat[0].texts[1]);

    Select(11);
    EXPECT_TRUE(FrameIsEnabled(Buy()));
    ASSERT_TRUE(Receive({ 203, CHAR_TRANSACTION_GUILD_ADD_SERVICE }));
    EXPECT_FALSE(Owned(Entry(11))) << "no purchase pending";
}

TEST_F(VnGuildServiceTest, ARefusedPurchaseShowsWhyAndCanBeTriedAgain) {
    Control();
    Gold(100000);
    Open(1u << 1);
    Select(1);
    FrameSendMsg(Buy(), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    ASSERT_TRUE(Receive({ 197, CHAR_TRANSACTION_GUILD_ADD_SERVICE, 14 }));
    const FrameId box = Child(VN_GUILD_SERVICE_CHILD_MSG_BOX);
    ASSERT_TRUE(box);
    EXPECT_EQ(std::wstring(TextEncode(1034)), BoxText(box));
    EXPECT_FALSE(Owned(Entry(1)));
    EXPECT_TRUE(FrameIsEnabled(Buy()));
}

TEST_F(VnGuildServiceTest, NothingIsPendingWhenTheCharacterCannotAct) {
    Gold(100000);
    Open(1u << 1);
    Select(1);
    FrameSendMsg(Buy(), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(FrameIsEnabled(Buy())) << "no request left";
}

TEST_F(VnGuildServiceTest, ASmallPageHidesTheDetailRatherThanSqueezingTheList) {
    // The page alone, sized by the test.
    const CharCliOfferWords record = { { CHAR_TRANSACTION_GUILD_ADD_SERVICE, 0, 0, 0 }, { (1u << 1) | (1u << 2), 0, 0 } };
    const FrameId page   = FrameCreate(m_root, 0, 9, VnGuildAddServiceProc, (void *) &record, nullptr);
    auto          rect   = [&](FrameChildCode code) { return FrameGetWindowRect(FrameGetChild(page, code)); };
    const FrameId detail = FrameGetChild(page, VN_GUILD_SERVICE_CHILD_DETAIL);
    Lay(page, { 600, 500 });
    ASSERT_TRUE(FrameIsShown(detail));
    const MathRect text = rect(VN_GUILD_SERVICE_CHILD_TEXT), list = rect(VN_GUILD_SERVICE_CHILD_LIST);
    const MathRect shown = rect(VN_GUILD_SERVICE_CHILD_DETAIL), exit = rect(VN_GUILD_SERVICE_CHILD_EXIT);
    const MathRect buy = rect(VN_GUILD_SERVICE_CHILD_BUY);
    EXPECT_FLOAT_EQ(150, shown.y1 - shown.y0);
    EXPECT_FLOAT_EQ(exit.y1, shown.y0) << "the detail right above the buttons";
    EXPECT_FLOAT_EQ(shown.y1, list.y0) << "the list above the detail";
    EXPECT_LT(list.y1, text.y0) << "a line under the explanation";
    EXPECT_FLOAT_EQ(buy.x1, exit.x0) << "Buy left of Exit";
    EXPECT_GE(exit.x1 - exit.x0, 120);
    EXPECT_GE(list.y1 - list.y0, shown.y1 - shown.y0);
    Lay(page, { 600, 300 });
    EXPECT_FALSE(FrameIsShown(detail)) << "the list would get less than half";
    EXPECT_FLOAT_EQ(rect(VN_GUILD_SERVICE_CHILD_EXIT).y1, rect(VN_GUILD_SERVICE_CHILD_LIST).y0);
    Lay(page, { 600, 500 });
    EXPECT_TRUE(FrameIsShown(detail));
}

} // namespace
