// The trade window over the real trade client: the server's trade messages
// (0 asked, 1 a request's reply, 3 the partner's gold, 5 opened, 8 the
// partner's offer cleared, 9 completed) come through the loopback peer and
// every request the window makes is read back as the server got it.

#include "client/ui/game/gmtrade.h"

#include "client/comm/commcli.h"
#include "client/item/itemname.h"
#include "client/trade/trdcli.h"
#include "client/ui/game/controls/gmctlgold.h"
#include "client/ui/game/controls/gmctltradecart.h"
#include "client/ui/game/gmcontext.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/tests/state/gmwindowtest.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctltext.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/frame/frinput.h"

#include <vector>

namespace {

using Words = std::vector<uint32_t>;

constexpr unsigned ROW_TRADE = 53;
constexpr uint32_t PARTNER   = 12;
constexpr uint32_t ITEM_A    = 301;
constexpr uint32_t ITEM_B    = 302;

// Reply codes of the trade server.
constexpr uintptr_t ACCEPTED = 0, REFUSED = 1, FINAL = 3;

class GmTradeTest : public GmWindowFixture {
protected:
    void SetUp () override {
        GmWindowFixture::SetUp();
        GmContextCreate();
        ASSERT_TRUE(Receive({ 87, PARTNER, (uintptr_t) L"Partner" }));
        for (uint32_t item : { ITEM_A, ITEM_B })  // general information: the carts take known items
            ASSERT_TRUE(Receive({ 349, item, 0x1000u + item, 11, 0, 0, 0, 0, 0, 10 }));
        Watch(UI_MSG_CHAT_MESSAGE, { GsField::WORD, GsField::TEXT });
        s_notes.clear();
        FrameSubclass(m_view, RecordNotes, 0);
    }
    void TearDown () override {
        FrameDestroyChildren(m_view);
        GmContextDestroy();
        GmWindowFixture::TearDown();
    }

    FrameId Window () const { return GmFloatingDialogFind(m_view, ROW_TRADE); }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(Window(), code); }
    bool    Enabled (FrameChildCode code) const { return FrameIsEnabled(Child(code)); }
    bool    Shown (FrameChildCode code) const { return FrameIsShown(Child(code)); }
    void    Click (FrameChildCode code) const { FrameSendMsg(Child(code), CTL_BTN_MSG_CLICK, nullptr, nullptr); }
    void    Reply (uintptr_t reply) { ASSERT_TRUE(Receive({ 1, reply })); }
    uint32_t Ask (unsigned msgId) const {
        uint32_t answer = 0;
        FrameSendMsg(Window(), msgId, nullptr, &answer);
        return answer;
    }
    // The requests the server got, each as its words.
    std::vector<Words> Sent () {
        std::vector<Words> all;
        for (const GameStateSent & sent : TakeSent()) {
            Words words;
            for (unsigned i = 0; 4 * i < sent.record.size(); ++i)
                words.push_back(sent.Word(i));
            all.push_back(words);
        }
        return all;
    }
    // The trade view of an opened trade; the partner's gold offer final
    // when asked for.
    void OpenView () {
        ASSERT_TRUE(Receive({ 5, PARTNER }));
        ASSERT_TRUE(Window());
        TakeSent();
    }
    void PartnerFinal (uintptr_t gold) { ASSERT_TRUE(Receive({ 3, gold })); }
    // The player drops the item in the own cart and the server takes it.
    void Offer (uint32_t item, uint32_t quantity) {
        const GmTradeCartItem entry = { item, quantity };
        FrameSendMsg(Child(GM_TRADE_CHILD_PLAYER_CART), GM_TRADE_CART_MSG_ADD, (void *) &entry, nullptr);
        FrameNotify(Child(GM_TRADE_CHILD_PLAYER_CART), GM_TRADE_CART_NOTIFY_DROPPED_IN, item, (void *) &entry);
        ASSERT_EQ((std::vector<Words>{ { 2, item, quantity } }), Sent());
    }
    void TakeOut (uint32_t item) {
        uint32_t id = item;
        FrameNotify(Child(GM_TRADE_CHILD_PLAYER_CART), GM_TRADE_CART_NOTIFY_TAKEN_OUT, item, &id);
    }
    void TypeGold (uint32_t amount) {
        FrameNotify(Child(GM_TRADE_CHILD_PLAYER_GOLD), GM_GOLD_EDIT_NOTIFY_CHANGED, amount, nullptr);
    }
    // Submits the own offer (with the gold typed so far) and has it taken.
    void Submit () {
        Click(GM_TRADE_CHILD_MODIFY);
        ASSERT_EQ(3u, Sent().at(0).at(0));
        Reply(ACCEPTED);
    }
    std::vector<std::pair<uint32_t, std::wstring>> TakeChat () {
        std::vector<std::pair<uint32_t, std::wstring>> chat;
        for (const GameStateBroadcast & broadcast : TakeBroadcasts())
            chat.emplace_back(broadcast.words[0], broadcast.texts[1]);
        return chat;
    }
    static std::wstring SoundOf (uint32_t fileId) {
        std::wstring path = std::wstring(UiArtName(fileId));
        for (wchar_t & ch : path)
            ch = ch < 128 ? ch : L'?';
        return path;
    }
    static std::wstring Coded (FrameId text) {
        TArray<wchar_t> coded;
        CtlTextGetCodedText(text, &coded);
        return coded.Count() ? coded.Ptr() : L"";
    }

    static inline std::vector<unsigned> s_notes;

private:
    static int RecordNotes (const FrameMsgHdr & hdr, void * msg, void * reply) {
        // The window's own notifications, not the frame's.
        if (hdr.msgId == FRAME_MSG_CHILD_NOTIFY && ((const FrameNotifyMsg *) msg)->notifyId >= FRAME_NOTIFY_EX &&
            ((const FrameNotifyMsg *) msg)->childCode == GmFloatingDialogChild(ROW_TRADE))
            s_notes.push_back(((const FrameNotifyMsg *) msg)->notifyId);
        return FrameDefProc(hdr, msg, reply);
    }
};

TEST_F(GmTradeTest, AnIncomingRequestShowsThePromptAndViewOpensWithoutARequest) {
    ASSERT_TRUE(Receive({ 0, PARTNER }));
    Sent();  // the trade client's own echo
    ASSERT_TRUE(Window());
    for (FrameChildCode code : { GM_TRADE_CHILD_PROMPT, GM_TRADE_CHILD_VIEW, GM_TRADE_CHILD_DECLINE })
        EXPECT_TRUE(Child(code)) << code;
    for (FrameChildCode code = GM_TRADE_CHILD_MODIFY; code <= GM_TRADE_CHILD_PLAYER_GOLD; ++code)
        EXPECT_FALSE(Child(code)) << code;
    EXPECT_EQ(0u, Ask(GM_TRADE_MSG_IS_VIEW_OPEN));
    EXPECT_EQ(PARTNER, Ask(GM_TRADE_MSG_GET_PARTNER));
    EXPECT_FALSE(TradeCliIsPartner(L"Partner"));

    FrameSendMsg(Window(), GM_TRADE_MSG_VIEW, nullptr, nullptr);
    EXPECT_EQ(1u, Ask(GM_TRADE_MSG_IS_VIEW_OPEN));
    EXPECT_FALSE(Child(GM_TRADE_CHILD_PROMPT));
    EXPECT_TRUE(Child(GM_TRADE_CHILD_PLAYER_CART));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(std::vector<unsigned>{ GM_TRADE_NOTIFY_VIEW_OPENED }, s_notes);
    EXPECT_TRUE(TradeCliIsPartner(L"Partner"));
    // Not final yet: the status line instead of the partner's offer.
    EXPECT_TRUE(Shown(GM_TRADE_CHILD_PARTNER_STATUS));
    EXPECT_FALSE(Shown(GM_TRADE_CHILD_PARTNER_CART));
}

TEST_F(GmTradeTest, AcceptNeedsTheOwnSubmitAndThePartnersFinalOfferInEitherOrder) {
    OpenView();
    EXPECT_FALSE(Enabled(GM_TRADE_CHILD_ACCEPT));
    PartnerFinal(100);
    EXPECT_FALSE(Enabled(GM_TRADE_CHILD_ACCEPT)) << "still editing";
    EXPECT_TRUE(Shown(GM_TRADE_CHILD_PARTNER_CART));
    EXPECT_FALSE(Shown(GM_TRADE_CHILD_PARTNER_STATUS));
    TypeGold(40);  // ignored while editing: the amount goes with the submit
    Click(GM_TRADE_CHILD_MODIFY);
    EXPECT_FALSE(Enabled(GM_TRADE_CHILD_MODIFY)) << "disabled while the request runs";
    EXPECT_EQ((std::vector<Words>{ { 3, 0 } }), Sent());
    Reply(ACCEPTED);
    EXPECT_TRUE(Enabled(GM_TRADE_CHILD_ACCEPT));
    EXPECT_FALSE(Enabled(GM_TRADE_CHILD_PLAYER_GOLD));

    // The accept without items to confirm goes out at once.
    Click(GM_TRADE_CHILD_ACCEPT);
    EXPECT_EQ((std::vector<Words>{ { 7 } }), Sent());
    EXPECT_FALSE(Child(GM_TRADE_CHILD_CONFIRM));
    Reply(ACCEPTED);
    EXPECT_FALSE(Enabled(GM_TRADE_CHILD_ACCEPT));

    // The partner changes the offer: back to submitted, the warning once the
    // changed offer is final again.
    ASSERT_TRUE(Receive({ 8 }));
    EXPECT_FALSE(Enabled(GM_TRADE_CHILD_ACCEPT));
    EXPECT_FALSE(Shown(GM_TRADE_CHILD_WARN_MODIFIED));
    PartnerFinal(200);
    EXPECT_TRUE(Shown(GM_TRADE_CHILD_WARN_MODIFIED));
    EXPECT_TRUE(Enabled(GM_TRADE_CHILD_ACCEPT)) << "state 2 again";
}

TEST_F(GmTradeTest, FlaggedItemsOfThePartnerAreConfirmedBeforeTheAccept) {
    constexpr uint32_t FLAGGED = 303;
    ASSERT_TRUE(Receive({ 349, FLAGGED, 0x1000u + FLAGGED, 11, 0, 0, 0, 0, 0x40000000, 10 }));
    ASSERT_TRUE(Receive({ 351, FLAGGED, 0, 1, (uintptr_t) L"", 0 }));
    OpenView();
    ASSERT_TRUE(Receive({ 4, FLAGGED, 1 }));
    PartnerFinal(0);
    Submit();
    Click(GM_TRADE_CHILD_ACCEPT);
    const FrameId box = Child(GM_TRADE_CHILD_CONFIRM);
    ASSERT_TRUE(box) << "the confirmation";
    EXPECT_TRUE(Sent().empty());
    FrameNotify(box, DLG_MSG_NOTIFY_BTN6, 0, nullptr);
    EXPECT_EQ((std::vector<Words>{ { 7 } }), Sent());
}

TEST_F(GmTradeTest, TakenOutItemsFirstUnsubmitThenGoOneAfterTheOther) {
    OpenView();
    Offer(ITEM_A, 1);
    Reply(ACCEPTED);
    Offer(ITEM_B, 2);
    Reply(ACCEPTED);
    Submit();
    TakeOut(ITEM_A);
    TakeOut(ITEM_B);
    EXPECT_EQ((std::vector<Words>{ { 6 } }), Sent()) << "the gold offer retracted first";
    Reply(ACCEPTED);
    EXPECT_EQ((std::vector<Words>{ { 5, ITEM_A, 1 } }), Sent());
    EXPECT_FALSE(Enabled(GM_TRADE_CHILD_MODIFY));
    Reply(ACCEPTED);
    EXPECT_EQ((std::vector<Words>{ { 5, ITEM_B, 2 } }), Sent());
    Reply(REFUSED);  // a refused withdrawal still leaves the queue
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Enabled(GM_TRADE_CHILD_MODIFY));
    EXPECT_TRUE(Enabled(GM_TRADE_CHILD_PLAYER_GOLD)) << "editing again";
}

TEST_F(GmTradeTest, LoweringTheSubmittedGoldReturnsToEditingRaisingItDoesNothing) {
    ASSERT_TRUE(Receive({ 323, 1, 0 }));  // the own inventory
    ASSERT_TRUE(Receive({ 319, 1, 1000 }));
    OpenView();
    const FrameId edit = FrameGetChild(Child(GM_TRADE_CHILD_PLAYER_GOLD), GM_GOLD_EDIT_CHILD_EDIT);
    CtlEditSetText(edit, L"500");
    FrameNotify(edit, CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
    Click(GM_TRADE_CHILD_MODIFY);
    EXPECT_EQ((std::vector<Words>{ { 3, 500 } }), Sent());
    Reply(ACCEPTED);
    TypeGold(600);
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(Enabled(GM_TRADE_CHILD_PLAYER_GOLD)) << "still submitted";
    TypeGold(300);
    EXPECT_EQ((std::vector<Words>{ { 6 } }), Sent());
    Reply(ACCEPTED);
    EXPECT_TRUE(Sent().empty()) << "nothing to withdraw";
    EXPECT_TRUE(Enabled(GM_TRADE_CHILD_PLAYER_GOLD)) << "editing again";
    EXPECT_TRUE(Enabled(GM_TRADE_CHILD_MODIFY));
}

TEST_F(GmTradeTest, ClosingBecomesACancelAndNeverSendsDuringARequest) {
    OpenView();
    Click(GM_TRADE_CHILD_MODIFY);
    Sent();
    FrameClose(Window());
    EXPECT_TRUE(Window()) << "vetoed";
    EXPECT_TRUE(Sent().empty());
    Reply(ACCEPTED);

    TakeChat();
    TakeSounds();
    Click(GM_TRADE_CHILD_CANCEL);
    EXPECT_EQ((std::vector<Words>{ { 1 } }), Sent());
    EXPECT_TRUE(Window()) << "open until the cancel is taken";
    Reply(ACCEPTED);
    EXPECT_FALSE(Window());
    EXPECT_EQ(std::vector<unsigned>{ GM_TRADE_NOTIFY_OVER }, s_notes);
    EXPECT_FALSE(TradeCliIsPartner(L"Partner"));
    EXPECT_EQ((std::vector<std::pair<uint32_t, std::wstring>>{ { GM_TRADE_CHAT_CHANNEL, TextEncode(1113) } }),
              TakeChat());
    EXPECT_EQ(std::vector<std::wstring>{ SoundOf(134907) }, TakeSounds());
}

TEST_F(GmTradeTest, ARefusedAdditionLeavesTheCart) {
    OpenView();
    Offer(ITEM_A, 3);
    EXPECT_TRUE(FrameGetChild(Child(GM_TRADE_CHILD_PLAYER_CART), 0));
    Reply(REFUSED);
    EXPECT_FALSE(FrameGetChild(Child(GM_TRADE_CHILD_PLAYER_CART), 0));
    // A stack the request cannot carry is dropped at once, nothing sent.
    const GmTradeCartItem big = { ITEM_B, TRADE_QUANTITY_MAX + 1 };
    FrameSendMsg(Child(GM_TRADE_CHILD_PLAYER_CART), GM_TRADE_CART_MSG_ADD, (void *) &big, nullptr);
    FrameNotify(Child(GM_TRADE_CHILD_PLAYER_CART), GM_TRADE_CART_NOTIFY_DROPPED_IN, ITEM_B, (void *) &big);
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(FrameGetChild(Child(GM_TRADE_CHILD_PLAYER_CART), 0));
}

TEST_F(GmTradeTest, ACompletedTradeNamesOnlyTheSidesThatGave) {
    OpenView();
    PartnerFinal(700);
    TakeChat();
    TakeSounds();
    ASSERT_TRUE(Receive({ 9 }));
    EXPECT_FALSE(Window());
    const CodedText name = CharCliPlayerGetName(PARTNER);
    std::wstring    gold = ItemCliFormatMoney(700, false);
    EXPECT_EQ((std::vector<std::pair<uint32_t, std::wstring>>{
                  { GM_TRADE_CHAT_CHANNEL, TextEncodeParams(1100, { { 10, name }, { 11, gold.c_str() } }) } }),
              TakeChat());
    EXPECT_EQ(std::vector<std::wstring>{ SoundOf(134909) }, TakeSounds());
    EXPECT_EQ(std::vector<unsigned>{ GM_TRADE_NOTIFY_OVER }, s_notes);
}

TEST_F(GmTradeTest, ARefusedUnsubmitAfterTheFinalPhaseKeepsTheLockedOffer) {
    OpenView();
    Offer(ITEM_A, 1);
    Reply(ACCEPTED);
    Submit();
    TakeOut(ITEM_A);
    EXPECT_EQ((std::vector<Words>{ { 6 } }), Sent());
    Reply(FINAL);  // the trade client reports the final phase
    Reply(REFUSED);
    EXPECT_TRUE(Sent().empty()) << "the queue is dropped, nothing withdrawn";
    EXPECT_TRUE(Window());
    // Modify has nothing to do in the final phase.
    Click(GM_TRADE_CHILD_MODIFY);
    EXPECT_TRUE(Sent().empty());
    TakeOut(ITEM_A);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(GmTradeTest, AStatusCountAndAMissingPartnerNameAreShownNotAsserted) {
    ASSERT_TRUE(Receive({ 5, 99 }));  // a player the client never heard of
    ASSERT_TRUE(Window());
    ASSERT_TRUE(Receive({ 2, 0, 4 }));
    EXPECT_EQ(std::wstring(TextEncodeParams(73528, { { 10, TextEncode(3) }, { 1, 4u } })),
              Coded(Child(GM_TRADE_CHILD_PARTNER_STATUS)));
}

} // namespace
