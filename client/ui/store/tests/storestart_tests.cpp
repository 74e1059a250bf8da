// The start page's choices by store flags, the price text, the edit filter,
// and the entry tiles and list: order, art region, late art, selection and
// the slide.

#include "client/ui/store/storeui.h"

#include "engine/controls/ctledit.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"
#include "client/ui/store/tests/storetest.h"

#include <string>
#include <vector>

namespace {

using StoreStartTest = StoreFixture;

std::vector<unsigned> Section (uint32_t flags) {
    const unsigned * entries = StoreStartSectionEntries(flags);
    return { entries, entries + STORE_SECTION_ENTRIES };
}

TEST_F(StoreStartTest, TheFirstStoreFlagChoosesTheSectionList) {
    EXPECT_EQ(Section(0x800 | 0x1000), (std::vector<unsigned>{ 87, 49, 50, 51, 52, 53 }));
    EXPECT_EQ(Section(0x1000 | 0x2000), (std::vector<unsigned>{ 70, 79, 98, 100, 100, 100 }));
    EXPECT_EQ(Section(0x10000), (std::vector<unsigned>{ 19, 87, 88, 89, 61, 58 }));
    EXPECT_EQ(Section(0x100), (std::vector<unsigned>{ 61, 58, 49, 87, 89, 19 }));
}

TEST_F(StoreStartTest, BannerKindAndEntryFollowTheFlagsAndTheFeature) {
    const uint64_t feature = STORE_FEATURE_BANNER;
    const struct {
        uint32_t flags;
        uint64_t features;
        unsigned kind;
        unsigned entry;
    } cases[] = {
        { 0x100 | 0x80, feature, 9, 79 },
        { 0x100 | 0x80000, feature, 21, 98 },
        { 0x100, feature, 10, STORE_NO_LIST_ENTRY },
        { 0x100 | 0x80, 0, 10, 17 },
        { 0x20 | 0x4, 0, 1, 73 },
        { 0x40 | 0x8, 0, 4, 61 },
        { 0x20000, 0, 19, 92 },
        { 0, 0, 12, STORE_NO_LIST_ENTRY },
    };
    for (const auto & c : cases) {
        EXPECT_EQ(StoreBannerKind(c.flags, c.features), c.kind) << std::hex << c.flags;
        EXPECT_EQ(StoreBannerEntry(c.flags, c.features), c.entry) << std::hex << c.flags;
    }
}

TEST_F(StoreStartTest, PricesPrintPerCurrency) {
    auto money = [](unsigned id, const wchar_t * number) {
        return std::wstring(TextEncodeParams(id, { { TEXT_PARAM_LITERAL_FIRST, number } }));
    };
    StorePriceBox box = { { 9.5f, 1.25f, 4.99f, 7 }, 2, 0 };
    EXPECT_EQ(std::wstring(StorePriceFormat(box)), money(34889, L"4,99"));
    box.currency = 3;
    EXPECT_EQ(std::wstring(StorePriceFormat(box)), money(34891, L"7.00"));
    box.currency = 1;
    EXPECT_EQ(std::wstring(StorePriceFormat(box)), money(33142, L"1.25"));

    // Currency 0 shows the prices of currencies 2 and 3 side by side.
    box.currency = 0;
    std::wstring both = TextConcatCoded(TextAppend(TextEncodeParams(34889, { { TEXT_PARAM_LITERAL_FIRST, L"4,99" } }), 2),
                                        TextEncodeParams(34891, { { TEXT_PARAM_LITERAL_FIRST, L"7.00" } }));
    EXPECT_EQ(std::wstring(StorePriceFormat(box)), both);

    // A sale shows the regular price beside the sale price.
    box          = { { 0, 0, 3.5f, 0 }, 2, 5 };
    const std::wstring regular = money(34889, L"5,00");
    const std::wstring sale    = money(34889, L"3,50");
    const std::wstring expected = TextEncodeParams(78936, { { TEXT_PARAM_CODED_FIRST, regular.c_str() },
                                                           { TEXT_PARAM_CODED_FIRST + 1, sale.c_str() } });
    EXPECT_EQ(std::wstring(StorePriceFormat(box)), expected);
}

TEST_F(StoreStartTest, TheEditFilterSwallowsAngleBrackets) {
    const FrameId edit = Control("E", CtlEditProc, 0, { 10, 10 }, { 200, 24 });
    FrameSubclass(edit, StoreEditFilterProc, 0);
    Click({ 12, 12 });
    // Characters reach the focus while one of its keys is held.
    for (wchar_t ch : std::wstring(L"a<b>c")) {
        KeyDown(116);
        Char(ch);
        KeyUp(116);
    }
    PropContextSet(m_context->prop);
    wchar_t text[16] = {};
    CtlEditGetText(edit, 16, text);
    EXPECT_STREQ(text, L"abc");
}

TEST_F(StoreStartTest, TileArtRegions) {
    const struct {
        unsigned entry;
        float    width;
        float    height;
    } cases[] = {
        { 54, 230, 230 }, { 37, 185, 256 }, { 40, 185, 256 }, { 42, 185, 256 }, { 1, 185, 256 },
        { 87, 185, 256 }, { 56, 256, 256 }, { 2, 256, 256 },  { 20, 256, 256 },
    };
    for (const auto & c : cases) {
        const MathVec2 size = StoreTileArtSize(c.entry);
        EXPECT_EQ(size.x, c.width) << c.entry;
        EXPECT_EQ(size.y, c.height) << c.entry;
    }
}

TEST_F(StoreStartTest, TilesSortByTheirEntrysKey) {
    const FrameId list = Control("L", CtlFrameListProc, 0, { 0, 0 }, { 600, 400 });
    FrameSendMsg(list, CTL_FRAMELIST_MSG_SET_SORT_FUNC, (void *) StoreEntryTileOrder, nullptr);
    // Keys 38, 2, 0, 1.
    for (unsigned entry : { 27u, 0u, 18u, 63u }) {
        const CtlFrameListItem item = { 0, (FrameChildCode) entry, StoreEntryTileProc, (void *) (uintptr_t) entry };
        FrameSendMsg(list, CTL_FRAMELIST_MSG_ADD_ITEM, (void *) &item, nullptr);
    }
    std::vector<int> order;
    FrameId          item = 0;
    CtlFrameListRelated first = { CTL_FRAMELIST_REL_FIRST, 0, &item, nullptr };
    FrameSendMsg(list, CTL_FRAMELIST_MSG_GET_RELATED, &first, nullptr);
    while (item && order.size() < 8) {
        order.push_back(FrameGetChildCode(item));
        CtlFrameListRelated next = { CTL_FRAMELIST_REL_NEXT, FrameGetChildCode(item), &item, nullptr };
        item                     = 0;
        FrameSendMsg(list, CTL_FRAMELIST_MSG_GET_RELATED, &next, nullptr);
    }
    EXPECT_EQ(order, (std::vector<int>{ 18, 63, 0, 27 }));
}

TEST_F(StoreStartTest, ATileShowsItsOwnArtWhenItArrivesAndMarksItsSelection) {
    const FrameId tile = Control("T", StoreEntryTileProc, 0, { 0, 0 }, { 400, 160 }, (void *) (uintptr_t) 2);
    const FrameId art  = FrameGetChild(tile, 0);
    Run(50);
    EXPECT_EQ(Layer(art, 5).Count(), 0u);
    FrameBroadcastMsg(StoreMsgFileReady, FrameMsgFromValue(600001), nullptr);
    Run(50);
    EXPECT_EQ(Layer(art, 5).Count(), 0u);
    FrameBroadcastMsg(StoreMsgFileReady, FrameMsgFromValue(600002), nullptr);
    Run(50);
    EXPECT_EQ(Layer(art, 5).Count(), 1u);

    unsigned entry = 0;
    FrameSendMsg(tile, STORE_TILE_MSG_GET_ENTRY, nullptr, &entry);
    EXPECT_EQ(entry, 2u);
    FrameBroadcastMsg(StoreMsgEntrySelected, FrameMsgFromValue(2), nullptr);
    const FrameId highlight = FrameGetChild(tile, 2);
    EXPECT_NE(highlight, 0u);
    FrameBroadcastMsg(StoreMsgEntrySelected, FrameMsgFromValue(2), nullptr);
    EXPECT_EQ(FrameGetChild(tile, 2), highlight);
    FrameBroadcastMsg(StoreMsgEntrySelected, FrameMsgFromValue(3), nullptr);
    EXPECT_EQ(FrameGetChild(tile, 2), 0u);
}

// Counts the header's category messages: each refill sends one.
unsigned s_headerFills = 0;
int CountHeaderFills (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == STORE_HEADER_MSG_CATEGORY && FrameMsgValue(msg) < 2)
        ++s_headerFills;
    return FrameDefProc(hdr, msg, reply);
}

TEST_F(StoreStartTest, ACategoryChangeWhileSlidingOutRefillsOnceOutOfView) {
    const FrameId list   = Control("L", StoreEntryListProc, 0, { 0, 0 }, { 640, 480 });
    const FrameId view   = FrameGetChild(list, 0);
    const FrameId header = CtlViewGetHeader(view);
    FrameSubclass(header, CountHeaderFills, 0);
    const float screen = FrameGetScreenSize().y;
    auto name = [&] {
        TArray<wchar_t> coded;
        CtlTextGetCodedText(FrameGetChild(header, 0), &coded);
        return std::wstring(coded.Ptr());
    };

    s_headerFills = 0;
    FrameBroadcastMsg(StoreMsgCategoryChanged, FrameMsgFromValue(0), nullptr);
    Run(2000);
    EXPECT_EQ(s_headerFills, 1u);
    EXPECT_EQ(name(), std::wstring(TextEncode(32943)));
    EXPECT_NEAR(FrameGetWindowRect(view).y0, 0, 2);

    FrameBroadcastMsg(StoreMsgCategoryChanged, FrameMsgFromValue(1), nullptr);
    Run(40);
    FrameBroadcastMsg(StoreMsgCategoryChanged, FrameMsgFromValue(0), nullptr);
    FrameBroadcastMsg(StoreMsgCategoryChanged, FrameMsgFromValue(1), nullptr);
    EXPECT_EQ(s_headerFills, 1u);
    float lowest = 0;
    for (int step = 0; step < 200 && s_headerFills == 1; ++step) {
        lowest = FrameGetWindowRect(view).y0;
        Step(10);
    }
    EXPECT_EQ(s_headerFills, 2u);
    EXPECT_LT(lowest, -0.98f * screen);
    EXPECT_EQ(name(), std::wstring(TextEncode(32944)));
    Run(2000);
    EXPECT_EQ(s_headerFills, 2u);
}

} // namespace
