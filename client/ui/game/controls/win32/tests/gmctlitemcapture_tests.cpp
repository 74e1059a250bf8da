// The item image as a player sees it: drawn by the real Direct3D 9 back end
// from synthetic art whose cells show their index: a slot with its icon,
// corner mark, key mark and a count of 250 in three digits.

#include "client/ui/game/controls/gmctlitemimage.h"

#include "client/item/itcli_local.h"
#include "client/ui/game/controls/win32/tests/gmcapturetest.h"
#include "client/ui/uiicon.h"

namespace {

HArchive GmItemOpenArt () {
    return UiTestOpenArtArchive("gmitemcap", UiTestIconArt());
}

class GmItemCapture : public GmCaptureFixture<GmItemOpenArt> {
protected:
    void TearDown () override {
        UiIconDestroyAll();
        UiCaptureFixture::TearDown();
    }
};

constexpr uint32_t GMITEMCAP_ART_DIGITS    = 107278;
constexpr uint32_t GMITEMCAP_ART_KEY_MARKS = 143031;

TEST_F(GmItemCapture, AStackOf250ShowsItsCountAndKeyMark) {
    constexpr unsigned itemId = 31;
    const GmCtlItemImageCreate param = { GM_CTL_ITEM_IMAGE_COUNT | GM_CTL_ITEM_IMAGE_MARK_A, 0, itemId,
                                         GM_CTL_ITEM_INVENTORY };
    In([&] {
        ItCItem * item = ItItemCreate(itemId);
        ASSERT_TRUE(item);
        ItItemApplyGeneral(item, 197730, 5, 0, 0, 0, 0, 0, 0);
        item->quantity = 250;
        const FrameId image = FrameCreate(0, 0, 1, GmCtlItemImageProc, (void *) &param, nullptr);
        FrameSetRect(image, { 40, 600 }, { 116, 128 });
        FrameSendMsg(image, GM_CTL_ITEM_IMAGE_MSG_SET_KEY, FrameMsgFromValue(49), nullptr);
    });
    Capture();
    // The count along the slot's bottom edge, "2", "5", "0" from the left,
    // each digit's cell the right way up; the key mark in the slot.
    const UiCapRect slot = UiCapFromFrame({ 40, 600 }, { 116, 128 });
    const UiCapRect count = { slot.x0, (slot.y0 + slot.y1) / 2, slot.x1, slot.y1 };
    int left = slot.x0 - 1;
    for (unsigned digit : { 2u, 5u, 0u }) {
        const UiCapRect at = FindCell(GMITEMCAP_ART_DIGITS, digit, count);
        ASSERT_FALSE(at.Empty()) << digit;
        EXPECT_GT(at.x0, left) << digit << " follows the digit before";
        left = at.x0;
        ExpectCellUpright("count", GMITEMCAP_ART_DIGITS, digit, count);
    }
    EXPECT_FALSE(FindCell(GMITEMCAP_ART_KEY_MARKS, 0, slot).Empty()) << "the key mark";
}

} // namespace
