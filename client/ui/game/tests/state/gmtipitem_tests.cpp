#include "client/ui/game/gmtipitem.h"

#include "client/const/constitem.h"
#include "client/item/itcli.h"
#include "client/item/itcli_local.h"
#include "client/item/itemname.h"
#include "client/mission/mscli_local.h"
#include "client/char/chcli_local.h"
#include "engine/controls/ctltextml.h"
#include "client/present/av.h"
#include "client/present/avchar.h"
#include "testing/gamestatetest.h"
#include "testing/standintest.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<unsigned> s_tipTextsSet;  // child codes, in order

int TipTextRecorder (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == CTL_TEXTML_MSG_SET_CODED)
        s_tipTextsSet.push_back(FrameGetChildCode(hdr.frameId));
    return FrameDefProc(hdr, msg, reply);
}

// The texts are checked coded; their decoding waits for a string file that
// never comes.
class GmTipItemTest : public GameStateTest {
protected:
    void SetUp () override {
        GameStateTest::SetUp();
        const wchar_t * files[] = { L"gmtipitem_tests_strings.dat" };
        TextSetDownloadFunc(nullptr, 1u << 20);
        TextSetLanguageFiles(TextGetLanguage(), 1, files);
    }
    void TearDown () override {
        s_tipTextsSet.clear();
        TextReleaseBuffers();
        GameStateTest::TearDown();
    }
    static ItCItem * Item (unsigned id, unsigned quantity) {
        ItCItem * item = ItItemFind(id) ? ItItemFind(id) : ItItemCreate(id);
        ItItemApplyGeneral(item, 0, 5, 0, 0, 0, 0, 0, 0);
        ItItemApplyDetails(item, 0, quantity, L"", 0, nullptr);
        return item;
    }
    template <class PARAM>
    FrameId Tip (FrameProc proc, const PARAM & param, uint32_t styles = 0) {
        return FrameCreate(m_root, styles, 0, proc, (void *) &param, nullptr);
    }
    static std::wstring Text (FrameId tip, unsigned code) {
        TArray<wchar_t> text;
        CtlTextMlGetText(FrameGetChild(tip, code), &text);
        return text.Count() ? text.Ptr() : L"";
    }
    static void Record (FrameId tip) {
        for (unsigned code = 0; code < 4; ++code) {
            if (const FrameId child = FrameGetChild(tip, code))
                FrameSubclass(child, TipTextRecorder, 0);
        }
    }
};

TEST_F(GmTipItemTest, AStackTipCountsWholeStacks) {
    ItCItem *                 item  = Item(40, 12);
    const GmTipItemStackParam param = { 40, 5, GM_TIP_ITEM_NAME_OPTIONS };
    const FrameId             tip   = Tip(ItemTipStackProc, param);
    const std::wstring        name  = ItemCliGetName(40, GM_TIP_ITEM_NAME_OPTIONS, 0);
    EXPECT_EQ(std::wstring(TextEncodeParams(1060, { { 10, name.c_str() }, { 1, 2 }, { 2, 5 } })), Text(tip, 2));
    EXPECT_EQ(std::wstring(TextEncode(1)), Text(tip, 0));  // no description
    CodedText composed = nullptr;
    ItemCliBuildNameText(40, GM_TIP_ITEM_NAME_OPTIONS, 0, 0, &composed, nullptr);
    EXPECT_EQ(std::wstring(composed), Text(tip, 1));

    ItItemApplyDetails(item, 0, 3, L"", 0, nullptr);
    ItItemNotifyChanged(item);
    const std::wstring fewer = ItemCliGetName(40, GM_TIP_ITEM_NAME_OPTIONS, 0);
    EXPECT_EQ(std::wstring(TextEncodeParams(1061, { { 10, fewer.c_str() }, { 1, 5 } })), Text(tip, 2));
    FrameDestroy(tip);

    const GmTipItemStackParam empty = { 40, 0, GM_TIP_ITEM_NAME_OPTIONS };
    EXPECT_ASSERT(Tip(ItemTipStackProc, empty), "m_stackSize");
}

TEST_F(GmTipItemTest, AnItemChangeRebuildsOnlyTheBlockShowingIt) {
    Item(40, 1);
    ItCItem *                item  = Item(41, 1);
    ItCItem *                other = Item(42, 1);
    const GmTipItemPairParam pair  = { { 40, 41 }, GM_TIP_ITEM_NAME_OPTIONS };
    const FrameId            tip   = Tip(ItemTipPairProc, pair);
    for (unsigned code = 0; code < 4; ++code)
        EXPECT_NE(L"", Text(tip, code)) << code;
    Record(tip);
    ItItemNotifyChanged(item);
    EXPECT_EQ((std::vector<unsigned>{ 3, 2 }), s_tipTextsSet);
    s_tipTextsSet.clear();
    ItItemNotifyChanged(other);
    EXPECT_TRUE(s_tipTextsSet.empty());

    // The same for a single item, a count and a PvP item tip.
    const GmTipItemParam      single  = { 42, GM_TIP_ITEM_NAME_OPTIONS };
    const GmTipItemStackParam count   = { 42, 7, GM_TIP_ITEM_NAME_OPTIONS };
    const GmTipItemParam      pvpItem = { 42, GM_TIP_ITEM_NAME_OPTIONS };
    const FrameId             tips[]  = { Tip(ItemTipProc, single), Tip(GmTipItemStackProc, count),
                                          Tip(ItemTipPvpItemProc, pvpItem) };
    for (FrameId id : tips)
        Record(id);
    s_tipTextsSet.clear();
    ItItemNotifyChanged(other);
    EXPECT_EQ((std::vector<unsigned>{ 1, 0, 1, 0 }), s_tipTextsSet) << "not the PvP item";
    CodedText composed = nullptr;
    ItemCliBuildNameText(42, GM_TIP_ITEM_NAME_OPTIONS, 7, 0, &composed, nullptr);
    EXPECT_EQ(std::wstring(composed), Text(tips[1], 1));
}

// The server may show an item before its details, which give it its names:
// the tips stay empty until the details' change arrives.
TEST_F(GmTipItemTest, AnItemWithoutItsDetailsHasEmptyTipsUntilTheyArrive) {
    ItCItem * item = ItItemCreate(44);
    ItItemApplyGeneral(item, 0, 5, 0, 0, 0, 0, 0, 0);
    const GmTipItemParam      single = { 44, GM_TIP_ITEM_NAME_OPTIONS };
    const GmTipItemStackParam count  = { 44, 7, GM_TIP_ITEM_NAME_OPTIONS };
    const GmTipItemStackParam stack  = { 44, 5, GM_TIP_ITEM_NAME_OPTIONS };
    const FrameId tips[] = { Tip(ItemTipProc, single), Tip(GmTipItemStackProc, count), Tip(ItemTipStackProc, stack) };
    const std::wstring empty = TextEncode(1);
    for (FrameId tip : tips)
        EXPECT_EQ(empty, Text(tip, 1));
    EXPECT_EQ(L"", Text(tips[2], 2));

    ItItemApplyDetails(item, 0, 10, L"", 0, nullptr);
    ItItemNotifyChanged(item);
    CodedText composed = nullptr;
    ItemCliBuildNameText(44, GM_TIP_ITEM_NAME_OPTIONS, 0, 0, &composed, nullptr);
    EXPECT_EQ(std::wstring(composed), Text(tips[0], 1));
    EXPECT_NE(L"", Text(tips[1], 1));
    EXPECT_NE(L"", Text(tips[2], 2));
}

TEST_F(GmTipItemTest, ItemTipsOfTheOwnerStyleComposeWithTheOwnersLevel) {
    // Hero 4 is agent 50 and carries inventory 8, which holds item 43.
    ASSERT_TRUE(Receive({ 114, 4, 20, 1, 2, 5, 6, 7, 0 }));
    ASSERT_TRUE(Receive({ 113, 4, 50, 8, 1 }));
    ASSERT_TRUE(ItInvFind(8) || ItInvCreate(8, true));
    ASSERT_TRUE(ItBagCreate(ItInvFind(8), 1, 1, 20, 10, 0));
    ASSERT_TRUE(ItItemPut(Item(43, 1), ItBagFind(20), 0));
    // The views know agent 50's level from its record, without a view.
    AvCharSetLevel(50, 12);
    const GmTipItemParam param = { 43, GM_TIP_ITEM_NAME_OPTIONS };
    CodedText            name  = nullptr;
    ItemCliBuildNameText(43, GM_TIP_ITEM_NAME_OPTIONS, 0, 12, &name, nullptr);
    const std::wstring expected = name;
    for (uint32_t style : { 0u, GM_TIP_ITEM_STYLE_OWNER_LEVEL }) {
        StandInLogClear();
        const FrameId tip = Tip(ItemTipProc, param, style);
        EXPECT_EQ(expected, Text(tip, GM_TIP_ITEM_CHILD_NAME)) << style;
        EXPECT_TRUE(StandInTake().empty()) << style;
        FrameDestroy(tip);
    }
}

TEST_F(GmTipItemTest, ElementTipsShowTheNameAndTheFlaggedNote) {
    for (unsigned element : { 0u, 1u }) {
        const FrameId tip = FrameCreate(m_root, 0, 0, ItemTipElementProc, FrameMsgFromValue(element), nullptr);
        const bool    alt = ConstItemGetElement(element).words[0] & 1;
        EXPECT_EQ(std::wstring(TextEncode(ConstItemGetElement(element).nameTextId)), Text(tip, 1)) << element;
        EXPECT_EQ(std::wstring(TextEncode(alt ? 2458 : 2457)), Text(tip, 0)) << element;
        EXPECT_EQ(element == 1, alt);
        FrameDestroy(tip);
    }
}

TEST_F(GmTipItemTest, CreateParamsAreRequired) {
    EXPECT_ASSERT(FrameCreate(m_root, 0, 0, ItemTipProc, nullptr, nullptr), "msg.createParam");
    const GmTipItemParam none = { 0, GM_TIP_ITEM_NAME_OPTIONS };
    EXPECT_ASSERT(Tip(ItemTipProc, none), "itemId");
    EXPECT_EQ(GmTipItemGetProc(GM_TIP_ITEM_KIND_PVP_UNLOCK), (FrameProc) ItemTipPvpUnlockProc);
    EXPECT_ASSERT(GmTipItemGetProc(GM_TIP_ITEM_KINDS), "tipKind < GM_TIP_ITEM_KINDS");
}

} // namespace
