// The item image as a player sees it: drawn by the real Direct3D 9 back end
// from synthetic art whose cells show their index, against the reference
// image in data/: a slot with its icon, corner mark, key mark and a count
// of 250 in three digits.

#include "client/ui/game/controls/gmctlitemimage.h"

#include "client/item/itcli_local.h"
#include "client/ui/controls/win32/tests/uicapturetest.h"
#include "client/ui/tests/uiarttest.h"
#include "client/ui/uiicon.h"

namespace {

HArchive GmItemOpenArt () {
    return UiTestOpenArtArchive("gmitemcap", UiTestIconArt());
}

class GmItemCapture : public UiCaptureArchiveFixture<GmItemOpenArt> {
protected:
    void TearDown () override {
        UiIconDestroyAll();
        UiCaptureFixture::TearDown();
    }
};

TEST_F(GmItemCapture, AStackOf250LooksAsItsReference) {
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
    ExpectLike(QV_GMCAP_REFERENCES, "itemcount250");
}

} // namespace
