// The auxiliary window as a player sees it, drawn by the real Direct3D 9
// back end from synthetic sheets whose cells show their index and placed by
// the local world's form: the waiting items' slots four to a row from the
// top, and the empty slots' background between them. With QV_CAPTURE_DUMP
// set the capture is also written there as a PPM picture.

#include "client/ui/game/invaux.h"

#include "client/char/chcli_local.h"
#include "client/item/itcli_local.h"
#include "client/mission/mscli_local.h"
#include "client/ui/game/controls/win32/tests/gmcapturetest.h"

#include <vector>

namespace {

constexpr uint32_t AUXCAP_ICON        = 197730;  // the items' picture
constexpr uint32_t AUXCAP_ITEM_MODEL  = 0x5300;
constexpr uint32_t AUXCAP_OVERLAYS    = 108154;
constexpr uint32_t AUXCAP_EMPTY_SLOT  = 108152;  // the item image's empty background
constexpr unsigned AUXCAP_SLOTS       = 6;
constexpr uint32_t AUXCAP_ACCEPT      = 134709;  // the button's check look

HArchive AuxCapOpenArt () {
    // The item image's overlays as frames, clear inside, so that the slot
    // backgrounds and icons under them show.
    std::vector<UiTestArt> arts = UiTestIconArt();
    for (UiTestArt & art : arts)
        if (art.fileId == AUXCAP_OVERLAYS)
            art.frameCells = 4;
    arts.insert(arts.end(), { { 157728, { 260, 256 }, { 52, 64 } },
                              { 157726, { 260, 256 }, { 52, 64 } },
                              { AUXCAP_ACCEPT, { 32, 32 }, { 32, 32 } } });
    HArchive archive = UiTestOpenArtArchive("auxcap", arts);
    const std::vector<uint8_t> picture = UiTestEncodeSheetBytes(AUXCAP_ICON, { 64, 64 }, { 64, 64 });
    if (archive && !UiTestWriteArchiveFile(archive, AUXCAP_ITEM_MODEL, picture.data(), (unsigned) picture.size(), 1))
        ADD_FAILURE() << "the items' picture";
    return archive;
}

class AuxCapture : public GmWindowCaptureFixture<AuxCapOpenArt> {
protected:
    void SetUp () override {
        GmWindowCaptureFixture<AuxCapOpenArt>::SetUp();
        s_uicapSize = { 480, 560 };
        In([] {
            NoStrings(L"auxcap_strings.dat");
            MissionCliGetContext()->playerId = 3;
            CharCliPlayerGrow(CharCliContextGet(), 3, "capture")->agent = 9;
            FrameLoadForms(UiCapWinPath(QV_AUXCAP_FORMS).c_str());
        });
    }
};

constexpr MathVec2 AUXCAP_POS  = { 20, 300 };
constexpr MathVec2 AUXCAP_SIZE = { 164, 160 };

TEST_F(AuxCapture, TheWaitingItemsFillTheirSlotsFromTheTop) {
    In([&] {
        ASSERT_TRUE(ItInvCreate(1, false));
        ASSERT_TRUE(ItBagCreate(ItInvFind(1), 3, ITEM_BAG_SLOT_AUX, 500, AUXCAP_SLOTS, 0));
        for (unsigned slot : { 0u, 2u, 4u }) {
            ItCItem * item = ItItemCreate(70 + slot);
            ItItemApplyGeneral(item, AUXCAP_ITEM_MODEL, 11, 0, 0, 0, 0, 0, 0);
            ItItemApplyDetails(item, 0, 1, L"", 0, nullptr);
            ASSERT_TRUE(ItItemPut(item, ItBagFind(500), slot));
        }
        m_window = FrameCreate(0, 0, 1, InvAuxiliaryProc, nullptr, nullptr);
        FrameSetRect(m_window, AUXCAP_POS, AUXCAP_SIZE);
    });
    ASSERT_TRUE(m_window);
    Capture();
    Dump("auxcapture");

    const UiCapRect window = UiCapFromFrame(AUXCAP_POS, AUXCAP_SIZE);
    // The empty background shows in slots 1, 3 and 5 only: slot 1 starts
    // the first row at the window's top, slot 5 ends the second row.
    const UiCapRect empties = FindCell(AUXCAP_EMPTY_SLOT, 0, window);
    ASSERT_FALSE(empties.Empty()) << "the empty slots' background";
    EXPECT_NEAR(window.y0, empties.y0, 6);
    const int width = empties.x1 - empties.x0 - 2 * 41, height = empties.y1 - empties.y0 - 50;
    EXPECT_GT(width, 24);
    EXPECT_GT(height, 40);
    // Slots on a 41 by 50 pitch: an item's slot shows its icon over the
    // empty background, which the slots between them show.
    for (int slot = 0; slot < (int) AUXCAP_SLOTS; ++slot) {
        const int       x  = empties.x0 + 41 * (slot % 4 - 1), y = empties.y0 + 50 * (slot / 4);
        const UiCapRect at = { x, y, x + width, y + height };
        EXPECT_EQ(slot % 2 == 0, FindCell(AUXCAP_EMPTY_SLOT, 0, at).Empty()) << "slot " << slot;
        EXPECT_NE(0u, At(x + 2, y + 2) & 0xffffff) << "slot " << slot << " is drawn";
    }
    // "AcceptAll" where the form puts it: 22, 128 in the window, 120 x 24.
    // The sheet's corner mark and the look's borders eat into the art's
    // colour, so its middle and its extent inside that rect are checked.
    const UiCapRect form   = { window.x0 + 22, window.y0 + 128, window.x0 + 142, window.y0 + 152 };
    const UiCapRect accept = FindCell(AUXCAP_ACCEPT, 0, window);
    ASSERT_FALSE(accept.Empty()) << "the AcceptAll button";
    EXPECT_NEAR((form.x0 + form.x1) / 2, (accept.x0 + accept.x1) / 2, 3);
    EXPECT_NEAR((form.y0 + form.y1) / 2, (accept.y0 + accept.y1) / 2, 3);
    EXPECT_GE(accept.x0, form.x0);
    EXPECT_LE(accept.x1, form.x1);
    EXPECT_GT(accept.x1 - accept.x0, 96);
    EXPECT_GE(accept.y0, form.y0);
    EXPECT_LE(accept.y1, form.y1);
}

} // namespace
