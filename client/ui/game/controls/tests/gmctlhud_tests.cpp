// The heads-up controls that the game windows embed, against the real item
// and character clients fed over the game connection: the trade cart, the
// gold display, entry and amount dialog, the character-action button and
// stat, and the guild tabard. A recording parent keeps what they notify.

#include "client/ui/game/controls/gmctlcharaction.h"
#include "client/ui/game/controls/gmctlcharstat.h"
#include "client/ui/game/controls/gmctlgold.h"
#include "client/ui/game/controls/gmctlguildtabard.h"
#include "client/ui/game/controls/gmctlitemimage.h"
#include "client/ui/game/controls/gmctltradecart.h"

#include "client/char/charquest.h"
#include "client/item/tests/item_fixture.h"
#include "client/ui/uitabard_local.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frlocal.h"

#include <string>
#include <vector>

namespace {

// "<notify> <value>", then the param's words when the test asked for them.
std::vector<std::string> s_hudNotes;
unsigned                 s_hudParamWords = 0;

int HudParentProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        if (note.notifyId >= FRAME_NOTIFY_EX) {
            std::string entry = std::to_string(note.notifyId) + " " + std::to_string(note.value);
            for (unsigned i = 0; note.param && i < s_hudParamWords; ++i)
                entry += " " + std::to_string(((const uint32_t *) note.param)[i]);
            s_hudNotes.push_back(entry);
        }
    }
    return FrameDefProc(hdr, msg, reply);
}

// Pushed on a drag source: the type of each drag that ends, with its data's first word.
std::vector<std::pair<uint32_t, uint32_t>> s_hudDrags;

int HudDragSourceProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_DRAG_END) {
        const auto & drag = *(const FrameDragMsg *) msg;
        s_hudDrags.push_back({ drag.type, drag.data ? *(const uint32_t *) drag.data : 0 });
    }
    return FrameDefProc(hdr, msg, reply);
}

// The toolkit's own messages as the input system delivers them.
void Deliver (FrameId id, unsigned msgId, void * msg) {
    FrameMsgSend(FrameLookup(id), msgId, msg, nullptr);
}

class GmHudTest : public ItemCliTest {
protected:
    void SetUp () override {
        ItemCliTest::SetUp();
        // Texts are only encoded: their string file never comes.
        const wchar_t * files[] = { L"gmctl_hud_strings.dat" };
        TextSetDownloadFunc(nullptr, 1u << 20);
        for (unsigned language = 0; language < LANGUAGES; ++language)
            TextSetLanguageFiles(language, 1, files);
        s_hudNotes.clear();
        s_hudDrags.clear();
        s_hudParamWords = 0;
        m_parent = FrameCreate(m_root, 0, 0, HudParentProc, nullptr, nullptr);
        FrameSetRect(m_parent, { 0, 0 }, { 640, 480 });
        ASSERT_TRUE(Receive({ 323, 1, 0 }));  // the own inventory
    }
    void TearDown () override {
        FrameDestroyChildren(m_root);
        TextReleaseBuffers();
        ItemCliTest::TearDown();
    }
    FrameId Make (FrameProc proc, uint32_t styles, const void * create = nullptr) {
        const FrameId id = FrameCreate(m_parent, styles, 0, proc, (void *) create, nullptr);
        FrameSetRect(id, { 100, 100 }, { 200, 100 });
        FrameRectLayoutPass();
        return id;
    }
    void Gold (unsigned carried, unsigned stored) {
        ASSERT_TRUE(Receive({ 334, 1, ItemCliGetGold() }));
        ASSERT_TRUE(Receive({ 335, 1, ItemCliGetGoldStorage() }));
        ASSERT_TRUE(Receive({ 319, 1, carried }));
        ASSERT_TRUE(Receive({ 320, 1, stored }));
    }
    std::vector<std::string> Notes () {
        std::vector<std::string> notes;
        notes.swap(s_hudNotes);
        return notes;
    }
    static void Mouse (FrameId id, unsigned msgId, MathVec2 at, bool doubleClick = false) {
        FrameMouseMsg mouse = { 0, doubleClick ? 1u : 0u, at.x, at.y, 1, msgId == FRAME_MSG_MOUSE_UP ? 0u : 1u, 0 };
        Deliver(id, msgId, &mouse);
    }
    static std::wstring Coded (FrameId id) {
        TArray<wchar_t> text;
        CtlTextGetCodedText(id, &text);
        return text.Ptr();
    }
    static std::wstring Number (unsigned value) {
        return TextEncodeParams(4, { { TEXT_PARAM_NUMBER_FIRST, value } });
    }
    static std::wstring Plain (FrameId id) {
        TArray<wchar_t> text;
        CtlTextGetDecodedText(id, &text);
        return text.Ptr();
    }
    static Argb Color (FrameId id) {
        Argb color = 0;
        FrameSendMsg(id, CTLTEXT_MSG_GET_COLOR, nullptr, &color);
        return color;
    }
    static void Type (FrameId edit, const wchar_t text[]) {
        for (const wchar_t * ch = text; *ch; ++ch) {
            FrameCharMsg msg = { (uint16_t) *ch, 0, 0 };
            Deliver(edit, FRAME_MSG_CHAR, &msg);
        }
    }
    static std::wstring EditText (FrameId edit) {
        wchar_t text[32];
        CtlEditGetText(edit, 32, text);
        return text;
    }

    FrameId m_parent = 0;
};

// ---- Trade cart -------------------------------------------------------------

using CellList = std::vector<std::pair<uint32_t, uint32_t>>;

class GmTradeCartTest : public GmHudTest {
protected:
    void SetUp () override {
        GmHudTest::SetUp();
        for (unsigned id : { 11u, 12u, 13u })
            Item(id, 2, 0, {}, id - 10);
    }
    // The items of the cells in order, with their counts.
    static CellList Cells (FrameId cart) {
        CellList cells;
        for (FrameChildCode code = 0; FrameId cell = FrameGetChild(cart, code); ++code) {
            uint32_t item = 0, count = 0;
            FrameSendMsg(cell, GM_CTL_ITEM_IMAGE_MSG_GET_ITEM, nullptr, &item);
            FrameSendMsg(cell, GM_CTL_ITEM_IMAGE_MSG_GET_COUNT, nullptr, &count);
            cells.push_back({ item, count });
        }
        return cells;
    }
    static void Add (FrameId cart, uint32_t item, uint32_t quantity) {
        GmTradeCartItem add = { item, quantity };
        FrameSendMsg(cart, GM_TRADE_CART_MSG_ADD, &add, nullptr);
    }
    static uint32_t Drag (FrameId cart, unsigned msgId, uint32_t type, uint32_t item) {
        uint32_t     answer = 0;
        FrameDragMsg drag   = { 10, 10, type, &item, (uintptr_t) &answer, 0, 0 };
        Deliver(cart, msgId, &drag);
        return answer;
    }
};

TEST_F(GmTradeCartTest, MessagesAddKeepDropAndEmpty) {
    const FrameId cart = Make(GmTradeCartProc, GM_TRADE_CART_STYLE_PARTNER);
    Add(cart, 11, 1);
    Add(cart, 12, 1000);  // beyond a stack: shown as a full one
    EXPECT_EQ(Cells(cart), (CellList{ { 11, 1 }, { 12, 250 } }));
    FrameSendMsg(cart, GM_TRADE_CART_MSG_DROP_LAST, nullptr, nullptr);
    EXPECT_EQ(Cells(cart), (CellList{ { 11, 1 } }));
    FrameSendMsg(cart, GM_TRADE_CART_MSG_DROP_LAST, nullptr, nullptr);
    EXPECT_EQ(Cells(cart), (CellList{ { 11, 1 } })) << "only the last added goes, once";

    Add(cart, 13, 3);
    FrameSendMsg(cart, GM_TRADE_CART_MSG_KEEP_LAST, nullptr, nullptr);
    FrameSendMsg(cart, GM_TRADE_CART_MSG_DROP_LAST, nullptr, nullptr);
    EXPECT_EQ(Cells(cart), (CellList{ { 11, 1 }, { 13, 3 } })) << "kept";

    Add(cart, 11, 7);   // shown already: a new quantity
    Add(cart, 99, 1);   // unknown to the item client: not shown
    EXPECT_EQ(Cells(cart), (CellList{ { 11, 7 }, { 13, 3 } }));
    FrameSendMsg(cart, GM_TRADE_CART_MSG_DROP_LAST, nullptr, nullptr);
    EXPECT_EQ(Cells(cart), (CellList{ { 13, 3 } })) << "the one re-added was the last";

    FrameSendMsg(cart, GM_TRADE_CART_MSG_EMPTY, nullptr, nullptr);
    EXPECT_EQ(Cells(cart), CellList{});
    EXPECT_TRUE(Notes().empty()) << "messages never notify";
}

TEST_F(GmTradeCartTest, ThePlayerDropsItemsInAndTakesThemOut) {
    s_hudParamWords = 2;
    const FrameId cart = Make(GmTradeCartProc, 0);
    EXPECT_NE(0u, Drag(cart, FRAME_MSG_DRAG_OVER, GM_DRAG_ITEM, 12));
    EXPECT_EQ(0u, Drag(cart, FRAME_MSG_DRAG_OVER, GM_DRAG_GOLD_CARRIED, 12)) << "gold is no item";
    EXPECT_EQ(0u, Drag(cart, FRAME_MSG_DRAG_OVER, GM_DRAG_ITEM, 98)) << "unknown to the item client";
    Drag(cart, FRAME_MSG_DROP, GM_DRAG_ITEM, 12);
    Drag(cart, FRAME_MSG_DROP, GM_DRAG_ITEM, 13);
    EXPECT_EQ(Notes(), (std::vector<std::string>{ "6 12 12 2", "6 13 13 3" }));
    EXPECT_EQ(Cells(cart), (CellList{ { 12, 2 }, { 13, 3 } }));
    EXPECT_EQ(0u, Drag(cart, FRAME_MSG_DRAG_OVER, GM_DRAG_ITEM, 12)) << "in the cart already";

    // The trade refuses the last one: it goes again, and nothing is told.
    FrameSendMsg(cart, GM_TRADE_CART_MSG_DROP_LAST, nullptr, nullptr);
    EXPECT_EQ(Cells(cart), (CellList{ { 12, 2 } }));

    s_hudParamWords = 1;
    const FrameId cell = FrameGetChild(cart, 0);
    Mouse(cell, FRAME_MSG_MOUSE_DOWN, { 5, 5 });
    EXPECT_TRUE(Notes().empty()) << "a single click leaves it";
    Mouse(cell, FRAME_MSG_MOUSE_DOWN, { 5, 5 }, true);
    EXPECT_EQ(Notes(), (std::vector<std::string>{ "7 12 12" }));
    EXPECT_EQ(Cells(cart), CellList{});
}

TEST_F(GmTradeCartTest, DisabledLockedAndPartnerCartsRefuseThePlayer) {
    struct Case {
        const char * what;
        uint32_t     styles;
        unsigned     msgId;
    };
    const Case cases[] = {
        { "disabled", 0, GM_TRADE_CART_MSG_SET_DISABLED },
        { "locked", 0, GM_TRADE_CART_MSG_SET_LOCKED },
        { "partner", GM_TRADE_CART_STYLE_PARTNER, 0 },
    };
    for (const Case & c : cases) {
        const FrameId cart = Make(GmTradeCartProc, c.styles);
        Add(cart, 11, 1);
        if (c.msgId)
            FrameSendMsg(cart, c.msgId, FrameMsgFromValue(1), nullptr);
        EXPECT_EQ(0u, Drag(cart, FRAME_MSG_DRAG_OVER, GM_DRAG_ITEM, 12)) << c.what;
        Drag(cart, FRAME_MSG_DROP, GM_DRAG_ITEM, 12);
        Mouse(FrameGetChild(cart, 0), FRAME_MSG_MOUSE_DOWN, { 5, 5 }, true);
        EXPECT_EQ(Cells(cart), (CellList{ { 11, 1 } })) << c.what;
        EXPECT_TRUE(Notes().empty()) << c.what;
        if (c.msgId) {
            FrameSendMsg(cart, c.msgId, FrameMsgFromValue(0), nullptr);
            EXPECT_NE(0u, Drag(cart, FRAME_MSG_DRAG_OVER, GM_DRAG_ITEM, 12)) << c.what << " lifted";
        }
        FrameDestroy(cart);
    }
}

// ---- Gold -------------------------------------------------------------------

TEST_F(GmHudTest, GoldShowsPlatinumAndGold) {
    const FrameId gold = Make(GmGoldProc, 0);
    const FrameId platinumText = FrameGetChild(gold, GM_GOLD_CHILD_PLATINUM);
    const FrameId goldText     = FrameGetChild(gold, GM_GOLD_CHILD_GOLD);
    struct Case {
        unsigned amount, platinum, gold;
    };
    for (const Case & c : { Case{ 12345, 12, 345 }, Case{ 999, 0, 999 }, Case{ 1000, 1, 0 }, Case{ 0, 0, 0 } }) {
        FrameSendMsg(gold, GM_GOLD_MSG_SET_AMOUNT, FrameMsgFromValue(c.amount), nullptr);
        EXPECT_EQ(std::to_wstring(c.platinum), Plain(platinumText)) << c.amount;
        EXPECT_EQ(std::to_wstring(c.gold), Plain(goldText)) << c.amount;
        EXPECT_EQ(c.platinum != 0, FrameIsShown(platinumText)) << c.amount;
        EXPECT_EQ(GM_GOLD_COLOR_NORMAL, Color(goldText)) << c.amount;
    }
}

TEST_F(GmHudTest, GoldWarnsOfAnAmountAboveWhatThePlayerHas) {
    Gold(500, 1000);
    struct Case {
        uint32_t styles;
        unsigned amount;
        bool     warn;
    };
    const Case cases[] = {
        { GM_GOLD_STYLE_WARN_CARRIED, 501, true }, { GM_GOLD_STYLE_WARN_CARRIED, 500, false },
        { GM_GOLD_STYLE_WARN_TOTAL, 1501, true },  { GM_GOLD_STYLE_WARN_TOTAL, 1500, false },
        { 0, 5000, false },
    };
    for (const Case & c : cases) {
        const FrameId gold = Make(GmGoldProc, c.styles);
        FrameSendMsg(gold, GM_GOLD_MSG_SET_AMOUNT, FrameMsgFromValue(c.amount), nullptr);
        const Argb want = c.warn ? GM_GOLD_COLOR_WARN : GM_GOLD_COLOR_NORMAL;
        EXPECT_EQ(want, Color(FrameGetChild(gold, GM_GOLD_CHILD_GOLD))) << c.styles << " " << c.amount;
        EXPECT_EQ(want, Color(FrameGetChild(gold, GM_GOLD_CHILD_PLATINUM))) << c.styles << " " << c.amount;
        FrameDestroy(gold);
    }
    // The warning follows the gold the player gains and spends.
    const FrameId gold = Make(GmGoldProc, GM_GOLD_STYLE_WARN_CARRIED);
    FrameSendMsg(gold, GM_GOLD_MSG_SET_AMOUNT, FrameMsgFromValue(600), nullptr);
    EXPECT_EQ(GM_GOLD_COLOR_WARN, Color(FrameGetChild(gold, GM_GOLD_CHILD_GOLD)));
    Gold(600, 1000);
    EXPECT_EQ(GM_GOLD_COLOR_NORMAL, Color(FrameGetChild(gold, GM_GOLD_CHILD_GOLD)));
    EXPECT_EQ(std::to_wstring(600), Plain(FrameGetChild(gold, GM_GOLD_CHILD_GOLD))) << "the amount shown stays";
}

TEST_F(GmHudTest, GoldDisplaysFollowAndDragTheirGold) {
    Gold(1234, 56789);
    struct Case {
        uint32_t styles;
        unsigned shown;
        uint32_t dragType;
    };
    const Case cases[] = { { 0x9000, 1234, GM_DRAG_GOLD_CARRIED }, { 0x10300, 56789, GM_DRAG_GOLD_STORED },
                           { 0, 0, 0 } };
    for (const Case & c : cases) {
        const FrameId gold = Make(GmGoldProc, c.styles);
        FrameSubclass(gold, HudDragSourceProc, 0);
        EXPECT_EQ(std::to_wstring(c.shown % 1000), Plain(FrameGetChild(gold, GM_GOLD_CHILD_GOLD))) << c.styles;
        EXPECT_EQ(std::to_wstring(c.shown / 1000), Plain(FrameGetChild(gold, GM_GOLD_CHILD_PLATINUM))) << c.styles;

        // A press and release in place is a click; a press and a move of 3 a drag.
        Mouse(gold, FRAME_MSG_MOUSE_DOWN, { 10, 10 });
        Mouse(gold, FRAME_MSG_MOUSE_MOVE, { 11, 11 });
        Mouse(gold, FRAME_MSG_MOUSE_UP, { 11, 11 });
        EXPECT_EQ(Notes(), (std::vector<std::string>{ "6 0" })) << c.styles;
        EXPECT_FALSE(FrameIsDragging());
        Mouse(gold, FRAME_MSG_MOUSE_DOWN, { 10, 10 });
        Mouse(gold, FRAME_MSG_MOUSE_MOVE, { 13, 10 });
        EXPECT_EQ(c.dragType != 0, FrameIsDragging()) << c.styles;
        FrameDragCancel();
        if (c.dragType)
            EXPECT_EQ(s_hudDrags, (std::vector<std::pair<uint32_t, uint32_t>>{ { c.dragType, c.shown } })) << c.styles;
        Mouse(gold, FRAME_MSG_MOUSE_UP, { 13, 10 });
        if (c.dragType)
            EXPECT_EQ(Notes(), (std::vector<std::string>{ "7 0" })) << "a drag ends refused, no click: " << c.styles;
        else
            EXPECT_EQ(Notes(), (std::vector<std::string>{ "6 0" })) << "what cannot drag clicks";
        s_hudDrags.clear();
        FrameDestroy(gold);
    }
    // The stored display follows the storage's gold.
    const FrameId stored = Make(GmGoldProc, 0x10300);
    Gold(1234, 2000);
    EXPECT_EQ(std::to_wstring(2), Plain(FrameGetChild(stored, GM_GOLD_CHILD_PLATINUM)));
    EXPECT_EQ(std::to_wstring(0), Plain(FrameGetChild(stored, GM_GOLD_CHILD_GOLD)));
}

TEST_F(GmHudTest, GoldEntryCutsTheAmountToTheGoldCarried) {
    Gold(500, 0);
    const FrameId entry = Make(GmGoldEditProc, 0x4300);
    const FrameId edit  = FrameGetChild(entry, GM_GOLD_EDIT_CHILD_EDIT);
    auto amount = [&] {
        uint32_t value = 0xFFFF;
        FrameSendMsg(entry, GM_GOLD_EDIT_MSG_GET_AMOUNT, nullptr, &value);
        return value;
    };
    EXPECT_EQ(0u, amount());
    CtlEditSetText(edit, L"");
    Type(edit, L"45");
    EXPECT_EQ(Notes(), (std::vector<std::string>{ "6 4", "6 45" }));
    EXPECT_EQ(45u, amount());
    Type(edit, L"00");
    EXPECT_EQ(Notes(), (std::vector<std::string>{ "6 450", "6 500" })) << "4500 is more than carried";
    EXPECT_EQ(L"500", EditText(edit));
    EXPECT_EQ(500u, amount());

    FrameSendMsg(entry, GM_GOLD_EDIT_MSG_LOCK, nullptr, nullptr);
    CtlEditSetText(edit, L"");
    Type(edit, L"7");
    EXPECT_TRUE(Notes().empty()) << "locked";
    EXPECT_TRUE(CtlEditIsReadOnly(edit));
    EXPECT_EQ(500u, amount());
}

TEST_F(GmHudTest, AmountDialogOffersAtMostWhatMayMove) {
    struct Case {
        uint32_t styles;
        unsigned carried, stored, offered;
    };
    const Case cases[] = {
        { GM_GOLD_AMOUNT_STYLE_DEPOSIT, 500, 999800, 200 },
        { GM_GOLD_AMOUNT_STYLE_DEPOSIT, 500, 1000000, 0 },
        { GM_GOLD_AMOUNT_STYLE_WITHDRAW, 99990, 50000, 10 },
        { 0, 700, 50000, 700 },
    };
    const GmGoldAmountCreate create = { TextEncode(796), TextEncode(797) };
    for (const Case & c : cases) {
        Gold(c.carried, c.stored);
        const FrameId dialog = Make(GmGoldAmountDlgProc, c.styles, &create);
        const FrameId edit   = FrameGetChild(dialog, GM_GOLD_AMOUNT_CHILD_EDIT);
        const FrameId ok     = FrameGetChild(dialog, GM_GOLD_AMOUNT_CHILD_OK);
        EXPECT_EQ(std::to_wstring(c.offered), EditText(edit)) << c.styles;
        EXPECT_EQ(c.offered != 0, FrameIsEnabled(ok)) << c.styles;
        EXPECT_EQ(std::wstring(TextEncode(797)), Coded(FrameGetChild(dialog, GM_GOLD_AMOUNT_CHILD_PROMPT)));
        CtlEditSetText(edit, L"");
        Type(edit, L"9999999");
        EXPECT_EQ(std::to_wstring(c.offered), EditText(edit)) << "cut back: " << c.styles;
        FrameSendMsg(ok, CTL_BTN_MSG_CLICK, nullptr, nullptr);
        if (c.offered) {
            EXPECT_EQ(Notes(), (std::vector<std::string>{ "6 " + std::to_string(c.offered) })) << c.styles;
            EXPECT_FALSE(FrameIsValid(dialog)) << "closed: " << c.styles;
        } else {
            EXPECT_TRUE(Notes().empty());
            FrameDestroy(dialog);
        }
    }
    // A smaller amount typed is the one chosen, Enter confirms, Cancel closes silently.
    Gold(500, 0);
    const FrameId dialog = Make(GmGoldAmountDlgProc, 0, &create);
    const FrameId edit   = FrameGetChild(dialog, GM_GOLD_AMOUNT_CHILD_EDIT);
    CtlEditSetText(edit, L"");
    Type(edit, L"42");
    FrameKeyMsg enter = { 20, 0, 0 };  // the edit box's Enter
    Deliver(edit, FRAME_MSG_KEY_DOWN, &enter);
    EXPECT_EQ(Notes(), (std::vector<std::string>{ "6 42" }));
    const FrameId cancelled = Make(GmGoldAmountDlgProc, 0, &create);
    FrameSendMsg(FrameGetChild(cancelled, GM_GOLD_AMOUNT_CHILD_CANCEL), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_FALSE(FrameIsValid(cancelled));
    EXPECT_TRUE(Notes().empty());
}

// ---- Character action and stat ------------------------------------------------

TEST_F(GmHudTest, CharacterActionListsTheAllowedActionsAndNotifiesTheChoice) {
    GmCharActionCreate create = { 0xC0 | 0x25, {} };  // bits beyond the six are no actions
    wcscpy(create.name, L"Ally Name");
    const FrameId button = Make(GmCharActionProc, 0, &create);
    EXPECT_TRUE(FrameHasClass(button, CtlBtnProc));
    FrameSendMsg(button, CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_TRUE(Notes().empty()) << "the click opens the list, the parent hears nothing";
    const FrameId list = FrameGetChild(button, GM_CHAR_ACTION_CHILD_LIST);
    ASSERT_TRUE(list);
    std::vector<FrameChildCode> codes;
    FrameChildCode              code = 0;
    for (bool more = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code); more;
         more = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_NEXT, codes.back(), nullptr, &code))
        codes.push_back(code);
    EXPECT_EQ(codes, (std::vector<FrameChildCode>{ GM_CHAR_ACTION_ITEM_NAME, 0, 2, 5 }));
    EXPECT_FALSE(FrameIsEnabled(CtlFrameListGetItemFrameId(list, GM_CHAR_ACTION_ITEM_NAME)));

    FrameNotify(CtlFrameListGetItemFrameId(list, 2), FRAME_NOTIFY_EX, 0, nullptr);  // the entry's click
    EXPECT_EQ(Notes(), (std::vector<std::string>{ "9 2" }));
    EXPECT_FALSE(FrameIsValid(list));

    // The update after the list went lets a click open it again.
    FrameMsgUpdate update = {};
    Deliver(button, FRAME_MSG_UPDATE, &update);
    FrameSendMsg(button, CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_TRUE(FrameGetChild(button, GM_CHAR_ACTION_CHILD_LIST));
    FrameEnable(button, false);
    EXPECT_FALSE(FrameGetChild(button, GM_CHAR_ACTION_CHILD_LIST)) << "disabling closes it";
}

TEST_F(GmHudTest, CharacterStatShowsItsLabelAndFollowsThePoints) {
    std::vector<uintptr_t> stats = { 232 };
    for (unsigned i = 0; i < CHAR_STATS; ++i)
        stats.push_back(100 + i);
    ASSERT_TRUE(Receive(stats));
    const FrameId level  = Make(GmCharStatProc, 0x300, (const void *) (uintptr_t) GM_CHAR_STAT_LEVEL);
    const FrameId second = Make(GmCharStatProc, 0x300, (const void *) (uintptr_t) GM_CHAR_STAT_SKILL_POINTS);
    EXPECT_EQ(std::wstring(TextEncode(768)), Coded(FrameGetChild(level, GM_CHAR_STAT_CHILD_LABEL)));
    EXPECT_EQ(std::wstring(TextEncode(772)), Coded(FrameGetChild(second, GM_CHAR_STAT_CHILD_LABEL)));
    EXPECT_EQ(Number(109), Coded(FrameGetChild(level, GM_CHAR_STAT_CHILD_VALUE)));
    EXPECT_EQ(Number(113), Coded(FrameGetChild(second, GM_CHAR_STAT_CHILD_VALUE)));
    stats[1 + 9] = 20;
    ASSERT_TRUE(Receive(stats));
    EXPECT_EQ(Number(20), Coded(FrameGetChild(level, GM_CHAR_STAT_CHILD_VALUE)));
    EXPECT_EQ(Number(113), Coded(FrameGetChild(second, GM_CHAR_STAT_CHILD_VALUE)));
}

TEST_F(GmHudTest, GuildTabardWithoutACapeShowsTheDefaultTabard) {
    UiTabardRegistryReset();
    const FrameId tabard = Make(UiGuildTabardProc, 0);
    UiTabardRequest request = { 7, nullptr };
    FrameSendMsg(tabard, 70, &request, nullptr);
    ASSERT_EQ(1u, UiTabardRecordCount());
    const UiTabardKey & key = UiTabardGetKey(1);
    EXPECT_EQ(7u, key.teamColorId);
    EXPECT_EQ((uint32_t) UI_TABARD_KEY_NO_CAPE, key.flags);
    FrameDestroy(tabard);
    EXPECT_EQ(0u, UiTabardRecordCount());
}

} // namespace
