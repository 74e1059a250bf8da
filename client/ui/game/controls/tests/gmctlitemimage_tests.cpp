// The item image control on the recording back end: which quads it adds to
// which content layer, the sheet cell each one samples (read back from the
// model's texture transform), tints and alpha, its tooltip, and the download
// child that waits for a missing icon file.

#include "client/ui/game/controls/gmctlitemimage.h"

#include "client/item/itcli_local.h"
#include "client/pref/pref.h"
#include "client/ui/game/gmtipitem.h"
#include "client/ui/tests/uiarttest.h"
#include "client/ui/tests/uitest.h"
#include "client/ui/uiiconlocal.h"

#include <cmath>

namespace {

constexpr uint32_t ITEM_TEST_BACKGROUND = 108152;
constexpr uint32_t ITEM_TEST_OVERLAY    = 108154;
constexpr uint32_t ITEM_TEST_KEYS       = 143031;
constexpr uint32_t ITEM_TEST_DIGITS     = 107278;
constexpr uint32_t ITEM_TEST_SUBSTITUTE = 197730;
constexpr uint32_t ITEM_TEST_UNLOCK_ICON = 19872;  // every PvP unlock's, not in the archive
constexpr unsigned ITEM_TEST_ITEM       = 40;

// The cell of a grid that the model's texture transform moves it to.
unsigned ItemTestCell (HGrModel model, float sheetX, float sheetY, float cellX, float cellY, float inset) {
    const GrMatrix & m = GrModelFromHandle(model)->m_texture[0];
    const unsigned   column = (unsigned) std::lround((m.m[0][3] - inset / sheetX) * sheetX / cellX);
    const unsigned   row    = (unsigned) std::lround((m.m[1][3] - inset / sheetY) * sheetY / cellY);
    return row * (unsigned) (sheetX / cellX) + column;
}

unsigned SlotCell (HGrModel model) {
    return ItemTestCell(model, 128, 128, 52, 64, 0.5f);
}

// Tooltip texts wait for a strings file that never arrives.
class GmCtlItemImage : public CtlTextFixture {
protected:
    void SetUp () override {
        m_stringsPerFile = 1u << 20;
        CtlTextFixture::SetUp();
    }
    static void SetUpTestSuite () {
        s_archive = UiTestOpenArtArchive("gmitem", UiTestIconArt());
        PrefInit();
    }
    static void TearDownTestSuite () {
        HandleCloseSafe(s_archive);
        s_archive = nullptr;
    }
    void TearDown () override {
        InText([] { PrefSetFlag(GM_CTL_ITEM_PREF_TINT, 0); });
        UiIconDestroyAll();
        UiIconSetLoadFault(false);
        CtlTextFixture::TearDown();
    }

    // An inventory item whose icon file is there.
    void Item (unsigned id, uint32_t flags, unsigned quantity) {
        InText([&] {
            ItCItem * item = ItItemCreate(id);
            ASSERT_TRUE(item);
            ItItemApplyGeneral(item, ITEM_TEST_SUBSTITUTE, 5, 0, 0, 0, 0, flags, 0);
            ItItemApplyDetails(item, 0, quantity, L"", 0, nullptr);
        });
    }
    FrameId Image (uint32_t flags, uint32_t itemId, uint32_t type = GM_CTL_ITEM_INVENTORY) {
        const GmCtlItemImageCreate param = { flags, 0, itemId, type };
        FrameId                    id    = 0;
        InText([&] { id = Control("I", GmCtlItemImageProc, 0, { 100, 100 }, { 58, 64 }, &param); });
        Step();
        return id;
    }
    uint32_t Send (FrameId id, unsigned msgId, uintptr_t value) {
        uint32_t answer = 0;
        InText([&] { FrameSendMsg(id, msgId, FrameMsgFromValue(value), &answer); });
        return answer;
    }
    // "<art>:<cell>" of every model on the layer, the cell by the layer's grid.
    std::string Digits (FrameId id) {
        std::string text;
        for (HGrModel model : Layer(id, 6))
            text += (text.empty() ? "" : " ") + std::to_string(ItemTestCell(model, 128, 64, 20, 20, 0));
        return text;
    }

    // The model's quad through its world transform.
    static MathRect WorldBounds (HGrModel model) {
        const CGrModel * object = GrModelFromHandle(model);
        const GrMatrix & w      = object->m_xf.m_combined[object->m_xf.m_worldToCombined[0]];
        const MathRect   box    = Bounds(model);
        auto             x      = [&](float px, float py) { return w.m[0][0] * px + w.m[0][1] * py + w.m[0][3]; };
        auto             y      = [&](float px, float py) { return w.m[1][0] * px + w.m[1][1] * py + w.m[1][3]; };
        return { x(box.x0, box.y0), y(box.x0, box.y0), x(box.x1, box.y1), y(box.x1, box.y1) };
    }

    static inline HArchive s_archive = nullptr;
};

TEST_F(GmCtlItemImage, AnEmptySlotDrawsBackgroundAndOverlayOnly) {
    const FrameId id = Image(GM_CTL_ITEM_IMAGE_COUNT | GM_CTL_ITEM_IMAGE_MARK_B, 0);
    Send(id, GM_CTL_ITEM_IMAGE_MSG_SET_KEY, 49);
    Step();
    for (unsigned layer = 0; layer < FRAME_CONTENT_LAYERS; ++layer) {
        const unsigned want = layer == 1 || layer == 4;
        EXPECT_EQ(want, Layer(id, layer).Count()) << layer;
    }
    EXPECT_EQ(std::vector<uint32_t>{ ITEM_TEST_BACKGROUND }, UiTestLayerArt(id, 1));
    EXPECT_EQ(std::vector<uint32_t>{ ITEM_TEST_OVERLAY }, UiTestLayerArt(id, 4));
    EXPECT_FALSE(FrameHasTooltip(id));
    EXPECT_EQ(0u, Send(id, GM_CTL_ITEM_IMAGE_MSG_GET_COUNT, 0));
    // The quads scale with the height: 10/9 of 64 units, from the top left.
    EXPECT_EQ("0 -7.11 52.22 64", Text(WorldBounds(Layer(id, 1)[0])));
}

// Mended: counts of 10,000 and more used to end the program.
TEST_F(GmCtlItemImage, TheCountShowsInDigits) {
    struct Case {
        unsigned    quantity;
        uint32_t    override;
        const char * digits;
    };
    const Case cases[] = {
        { 250, GM_CTL_ITEM_STACK_OWN, "2 5 0" }, { 1, GM_CTL_ITEM_STACK_OWN, "" },
        { 10, GM_CTL_ITEM_STACK_OWN, "1 0" },    { 12345, GM_CTL_ITEM_STACK_OWN, "9 9 9 9" },
        { 7, 250, "2 5 0" },                     { 2000, GM_CTL_ITEM_STACK_OWN, "2 0 0 0" },
        { 99, 0, "" },
    };
    unsigned itemId = ITEM_TEST_ITEM;
    for (const Case & c : cases) {
        Item(++itemId, 0, c.quantity);
        const FrameId id = Image(GM_CTL_ITEM_IMAGE_COUNT, itemId);
        Send(id, GM_CTL_ITEM_IMAGE_MSG_SET_COUNT, c.override);
        EXPECT_EQ(0u, FrameLookup(id)->content.m_invalidLayers) << "a new count waits for the next redraw";
        FrameInvalidate(id);
        Step();
        EXPECT_EQ(c.digits, Digits(id)) << c.quantity << " " << c.override;
        for (HGrModel model : Layer(id, 6))
            EXPECT_EQ(ITEM_TEST_DIGITS, UiTestArtId(model));
        EXPECT_EQ(c.override == GM_CTL_ITEM_STACK_OWN ? c.quantity : c.override,
                  Send(id, GM_CTL_ITEM_IMAGE_MSG_GET_COUNT, 0));
        FrameDestroy(id);
    }
    Item(++itemId, 0, 3);
    const FrameId id = Image(0, itemId);
    EXPECT_EQ("", Digits(id)) << "without flag 0x20";
    EXPECT_ASSERT(Send(id, GM_CTL_ITEM_IMAGE_MSG_SET_COUNT, 251),
                  "m_stackCountOverride <= ITEM_STACK_SIZE_MAX || m_stackCountOverride == (unsigned)-1");
}

TEST_F(GmCtlItemImage, FlagsPickCellsMarksAndAlpha) {
    struct Case {
        uint32_t flags;
        int      background;  // -1: none
        unsigned overlay;
        uint8_t  alpha;
        uint32_t mark;        // art on layer 5, 0 none
    };
    const Case cases[] = {
        { 0, 0, 0, 255, 0 },
        { GM_CTL_ITEM_IMAGE_LOOK_3 | GM_CTL_ITEM_IMAGE_BACKGROUND_2, 2, 3, 255, 0 },
        { GM_CTL_ITEM_IMAGE_LOOK_3, 3, 3, 255, 0 },
        { GM_CTL_ITEM_IMAGE_FADED, 0, 2, 192, 0 },
        { GM_CTL_ITEM_IMAGE_OVERLAY_1, 0, 1, 255, 0 },
        { GM_CTL_ITEM_IMAGE_OVERLAY_1 | GM_CTL_ITEM_IMAGE_FADED, 0, 2, 192, 0 },
        { GM_CTL_ITEM_IMAGE_NO_BACKGROUND, -1, 0, 255, 0 },
        { GM_CTL_ITEM_IMAGE_NO_BACKGROUND2, -1, 0, 255, 0 },
        { GM_CTL_ITEM_IMAGE_MARK_A, 0, 0, 255, ITEM_TEST_DIGITS },
        { GM_CTL_ITEM_IMAGE_MARK_A | GM_CTL_ITEM_IMAGE_MARK_B, 0, 0, 255, 337391 },
    };
    Item(ITEM_TEST_ITEM, 0, 1);
    for (const Case & c : cases) {
        const FrameId id = Image(c.flags, ITEM_TEST_ITEM);
        ASSERT_EQ(c.background >= 0 ? 1u : 0u, Layer(id, 1).Count()) << c.flags;
        if (c.background >= 0) {
            EXPECT_EQ((unsigned) c.background, SlotCell(Layer(id, 1)[0])) << c.flags;
        }
        ASSERT_EQ(1u, Layer(id, 4).Count());
        EXPECT_EQ(c.overlay, SlotCell(Layer(id, 4)[0])) << c.flags;
        ASSERT_EQ(1u, Layer(id, 2).Count());
        EXPECT_EQ(c.alpha, UiTestColor(Layer(id, 2)[0]) >> 24) << c.flags;
        EXPECT_EQ(c.mark ? std::vector<uint32_t>{ c.mark } : std::vector<uint32_t>{}, UiTestLayerArt(id, 5));
        FrameDestroy(id);
    }
    const FrameId substitute = Image(GM_CTL_ITEM_IMAGE_SUBSTITUTE, ITEM_TEST_ITEM);
    EXPECT_EQ(std::vector<uint32_t>{ ITEM_TEST_SUBSTITUTE }, UiTestLayerArt(substitute, 2));
}

TEST_F(GmCtlItemImage, TheBackgroundTakesTheTintOfTheItemFlags) {
    struct Case {
        uint32_t itemFlags;
        uint32_t imageFlags;
        bool     preference;
        uint32_t tint;
    };
    const Case cases[] = {
        { 0x10, 0, true, 0xFF00FF00 },
        { 0x10 | 0x10000000, 0, true, 0xFFED1C24 },
        { 0x400000 | 0x20000, 0, true, 0xFFAF78FF },
        { 0x20000, 0, true, 0xFFFFD232 },
        { 0x10, 0, false, 0xFFFFFFFF },
        { 0x10, GM_CTL_ITEM_IMAGE_BACKGROUND_2, true, 0xFFFFFFFF },
        { 0x100, 0, true, 0xFFFFFFFF },
    };
    unsigned itemId = ITEM_TEST_ITEM;
    for (const Case & c : cases) {
        Item(++itemId, c.itemFlags, 1);
        InText([&] { PrefSetFlag(GM_CTL_ITEM_PREF_TINT, c.preference); });
        const FrameId id = Image(c.imageFlags, itemId);
        ASSERT_EQ(1u, Layer(id, 1).Count());
        EXPECT_EQ(c.tint, (uint32_t) UiTestColor(Layer(id, 1)[0])) << std::hex << c.itemFlags;
        FrameDestroy(id);
    }
}

TEST_F(GmCtlItemImage, KeysMapToMarkCells) {
    struct Case {
        uint32_t key;
        int      cell;
    };
    const Case cases[] = { { 49, 0 }, { 57, 8 }, { 96, 0 }, { 104, 8 }, { 48, 9 }, { 95, 9 },
                           { 32, 10 }, { 43, 21 }, { 44, -1 }, { 0, -1 }, { 58, -1 } };
    Item(ITEM_TEST_ITEM, 0, 1);
    const FrameId id = Image(0, ITEM_TEST_ITEM);
    for (const Case & c : cases) {
        Send(id, GM_CTL_ITEM_IMAGE_MSG_SET_KEY, c.key);
        Step();
        ASSERT_EQ(c.cell >= 0 ? 1u : 0u, Layer(id, 5).Count()) << c.key;
        if (c.cell >= 0) {
            EXPECT_EQ(ITEM_TEST_KEYS, UiTestArtId(Layer(id, 5)[0]));
            EXPECT_EQ((unsigned) c.cell, ItemTestCell(Layer(id, 5)[0], 128, 128, 24, 24, 0.5f)) << c.key;
        }
    }
}

TEST_F(GmCtlItemImage, TheTooltipFollowsItemKindAndFlags) {
    Item(ITEM_TEST_ITEM, 0, 3);
    const FrameId plain = Image(0, ITEM_TEST_ITEM);
    EXPECT_FALSE(FrameHasTooltip(plain)) << "set by messages 72 and 75";
    Send(plain, GM_CTL_ITEM_IMAGE_MSG_SET_COUNT, GM_CTL_ITEM_STACK_OWN);
    EXPECT_TRUE(FrameHasTooltip(plain));
    for (uint32_t flags : { (uint32_t) GM_CTL_ITEM_IMAGE_OWN_TIP, (uint32_t) GM_CTL_ITEM_IMAGE_FADED }) {
        const FrameId id = Image(flags, ITEM_TEST_ITEM);
        Send(id, GM_CTL_ITEM_IMAGE_MSG_SET_COUNT, 5);
        const GmCtlItemImageItem item = { 0, ITEM_TEST_ITEM, GM_CTL_ITEM_INVENTORY };
        InText([&] { FrameSendMsg(id, GM_CTL_ITEM_IMAGE_MSG_SET_ITEM, (void *) &item, nullptr); });
        EXPECT_FALSE(FrameHasTooltip(id)) << flags;
    }
    const GmCtlItemImageItem none = { 0, 0, GM_CTL_ITEM_INVENTORY };
    InText([&] { FrameSendMsg(plain, GM_CTL_ITEM_IMAGE_MSG_SET_ITEM, (void *) &none, nullptr); });
    EXPECT_FALSE(FrameHasTooltip(plain)) << "an empty slot clears it";
    EXPECT_ASSERT(InText([&] { FrameSendMsg(plain, GM_CTL_ITEM_IMAGE_MSG_SET_ITEM, nullptr, nullptr); }), "data");
}

// The tooltip shown on hover: its procedure by kind and override, and where
// it sits (left of the control with flag 0x100, else right of it).
TEST_F(GmCtlItemImage, TheTooltipShownOnHoverHasTheKindsProcedureAndPlacement) {
    struct Case {
        uint32_t  flags;
        uint32_t  itemId;
        uint32_t  type;
        uint32_t  override;
        FrameProc proc;
    };
    Item(ITEM_TEST_ITEM, 0, 3);
    const Case cases[] = {
        { 0, ITEM_TEST_ITEM, GM_CTL_ITEM_INVENTORY, GM_CTL_ITEM_STACK_OWN, GmTipItemGetProc(0) },
        { GM_CTL_ITEM_IMAGE_TIP_SIDE, ITEM_TEST_ITEM, GM_CTL_ITEM_INVENTORY, 7, GmTipItemStackProc },
        { 0, 2, GM_CTL_ITEM_PVP_ITEM, GM_CTL_ITEM_STACK_OWN, GmTipItemGetProc(1) },
        { GM_CTL_ITEM_IMAGE_TIP_SIDE, 4, GM_CTL_ITEM_PVP_UNLOCK, GM_CTL_ITEM_STACK_OWN, GmTipItemGetProc(2) },
    };
    for (const Case & c : cases) {
        const FrameId id = Image(c.flags, c.itemId, c.type);
        Send(id, GM_CTL_ITEM_IMAGE_MSG_SET_COUNT, c.override);
        InText([&] { MoveTo({ 129, 132 }); });
        const FrameId tip = FrameGetTooltipFrame();
        ASSERT_TRUE(tip) << c.type;
        EXPECT_EQ(c.proc, FrameLookup(tip)->msg.m_classes[FrameLookup(tip)->msg.m_classes.Count() - 1].proc);
        MathVec2 pos, size;
        FrameRectLayoutPass();
        FrameGetLayoutInfo(tip, &pos, &size, nullptr, nullptr);
        if (c.flags & GM_CTL_ITEM_IMAGE_TIP_SIDE)
            EXPECT_NEAR(100, pos.x + size.x, 0.01f) << c.type;
        else
            EXPECT_NEAR(158, pos.x, 0.01f) << c.type;
        InText([&] { MoveTo({ 600, 400 }); });
        FrameDestroy(id);
    }
}

TEST_F(GmCtlItemImage, APvpItemWithoutAnIconFileBecomesAnEmptySlot) {
    const FrameId            id   = Image(0, 0);
    const GmCtlItemImageItem item = { 3, 1, GM_CTL_ITEM_PVP_ITEM };  // composite: no file of its own
    InText([&] { FrameSendMsg(id, GM_CTL_ITEM_IMAGE_MSG_SET_ITEM, (void *) &item, nullptr); });
    EXPECT_EQ(0u, Send(id, GM_CTL_ITEM_IMAGE_MSG_GET_ITEM, 0));
    const GmCtlItemImageItem other = { 3, 2, GM_CTL_ITEM_PVP_ITEM };
    InText([&] { FrameSendMsg(id, GM_CTL_ITEM_IMAGE_MSG_SET_ITEM, (void *) &other, nullptr); });
    EXPECT_EQ(2u, Send(id, GM_CTL_ITEM_IMAGE_MSG_GET_ITEM, 0));
    EXPECT_TRUE(FrameHasTooltip(id));
}

TEST_F(GmCtlItemImage, TheDownloadChildWaitsForTheIconFileThenFades) {
    const FrameId id = Image(0, 4, GM_CTL_ITEM_PVP_UNLOCK);
    const FrameId child = FrameGetChild(id, 0);
    ASSERT_TRUE(child) << "the unlock's icon file is missing";
    EXPECT_EQ(0u, FrameLookup(child)->mouse.m_flags & FRAME_MOUSE_HOVER);
    Run(1000);
    EXPECT_EQ(child, FrameGetChild(id, 0));
    EXPECT_EQ(1.0f, FrameGetOpacity(child));
    ASSERT_TRUE(UiTestWriteArchiveFile(s_archive, ITEM_TEST_UNLOCK_ICON, "icon", 4));
    Run(120);
    EXPECT_LT(FrameGetOpacity(child), 1.0f) << "found within a tenth of a second, then fading";
    Run(300);
    EXPECT_GT(FrameGetOpacity(child), 0.0f) << "over three quarters of a second";
    Run(700);
    EXPECT_FALSE(FrameGetChild(id, 0));
    ArchiveDeleteFile(s_archive, ITEM_TEST_UNLOCK_ICON);
}

TEST_F(GmCtlItemImage, AMessage75RemovesTheWaitingChild) {
    const FrameId id = Image(0, 4, GM_CTL_ITEM_PVP_UNLOCK);
    ASSERT_TRUE(FrameGetChild(id, 0));
    Item(ITEM_TEST_ITEM, 0, 1);
    const GmCtlItemImageItem item = { 0, ITEM_TEST_ITEM, GM_CTL_ITEM_INVENTORY };
    InText([&] { FrameSendMsg(id, GM_CTL_ITEM_IMAGE_MSG_SET_ITEM, (void *) &item, nullptr); });
    Step();
    EXPECT_FALSE(FrameGetChild(id, 0)) << "the item's icon file is there";
}

// Mended: an icon that did not load used to fail an assertion at every draw.
TEST_F(GmCtlItemImage, AnIconThatDidNotLoadLeavesTheSlotWithoutIt) {
    Item(ITEM_TEST_ITEM, 0, 4);
    UiIconSetLoadFault(true);
    const FrameId id = Image(GM_CTL_ITEM_IMAGE_COUNT, ITEM_TEST_ITEM);
    EXPECT_EQ(0u, Layer(id, 2).Count());
    EXPECT_EQ(1u, Layer(id, 1).Count());
    EXPECT_EQ("4", Digits(id));
    UiIconSetLoadFault(false);
    FrameInvalidate(id);
    Step();
    EXPECT_EQ(1u, Layer(id, 2).Count()) << "the next draw loads it again";
}

TEST_F(GmCtlItemImage, TheMeasureAnswersThePreferredSize) {
    const FrameId  id   = Image(0, 0);
    const MathVec2 size = { 30, 40 };
    EXPECT_EQ("1 1", Text(FrameMeasure(id, { 100, 100 })));
    InText([&] { FrameSendMsg(id, GM_CTL_ITEM_IMAGE_MSG_SET_SIZE, (void *) &size, nullptr); });
    EXPECT_EQ("30 40", Text(FrameMeasure(id, { 100, 100 })));
}

} // namespace
