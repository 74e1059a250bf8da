// The status line beside a field of the store's account forms: an icon that
// says whether the field is acceptable, then the line's text. Every line
// shares the class's image list.

#include "client/ui/store/storeaccount.h"
#include "client/ui/store/storeui.h"

#include "client/ui/controls/uictlinstance.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frtext.h"
#include "base/rtl/handle.h"

#include <algorithm>

namespace {

enum : FrameChildCode {
    STATUS_ICON = 0,
    STATUS_TEXT = 1,
};

constexpr uint32_t STATUS_ART        = 200643;
constexpr Coord2u  STATUS_ART_DIMS   = { 64, 64 };
constexpr Coord2u  STATUS_ICON_DIMS  = { 32, 32 };
constexpr unsigned STATUS_ICONS      = 4;
constexpr uint32_t STATUS_CHILD_STYLES = 0x300;

HFrameImageList s_storeStatusImages;

class StoreFieldStatus final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override {
        const CtlImageListImage icon = { s_storeStatusImages, STORE_STATUS_IMAGE_MISSING };
        FrameCreate(m_frameId, STATUS_CHILD_STYLES, STATUS_ICON, CtlImageListProc, (void *) &icon, nullptr);
        const unsigned textId = (unsigned) (uintptr_t) *(void **) msg;
        FrameCreate(m_frameId, STATUS_CHILD_STYLES, STATUS_TEXT, CtlTextProc, (void *) TextEncode(textId), nullptr);
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        if (hdr.msgId != STORE_STATUS_MSG_FLAG)
            return false;
        *result = 1;
        CtlImageListSetImage(Child(STATUS_ICON), s_storeStatusImages,
                             FrameMsgValue(msg) ? STORE_STATUS_IMAGE_MISSING : STORE_STATUS_IMAGE_MET);
        return true;
    }
    void OnResize (void *) override {
        MathRect margins = StoreLocalRect(m_frameId);
        FramePlaceInMargins(Child(STATUS_ICON), FRAME_PLACE_LEFT | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_W, &margins,
                            nullptr);
        FrameMarginsShrink(FrameGetTextHeight(m_frameId) / 2, FRAME_EDGE_LEFT, &margins);
        FramePlaceInMargins(Child(STATUS_TEXT), FRAME_PLACE_LEFT | FRAME_PLACE_CENTER, &margins, nullptr);
    }
    void OnMeasure (void * msg) override {
        const MathVec2 icon = FrameGetPreferredSize(Child(STATUS_ICON));
        const MathVec2 text = FrameGetPreferredSize(Child(STATUS_TEXT));
        *((FrameMsgMeasure *) msg)->answer = { icon.x + FrameGetTextHeight(m_frameId) / 2 + text.x,
                                               std::max(icon.y, text.y) };
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
};

} // namespace

void StoreStatusCreateLines (FrameId form, FrameChildCode first, const unsigned texts[], unsigned count) {
    for (unsigned i = 0; i < count; ++i)
        FrameCreate(form, STATUS_CHILD_STYLES, first + (FrameChildCode) i, StoreFieldStatusProc,
                    (void *) (uintptr_t) texts[i], nullptr);
}

void StoreStatusUpdate (FrameId form, FrameChildCode first, unsigned count, unsigned metBits) {
    for (unsigned i = 0; i < count; ++i)
        FrameSendMsg(FrameGetChild(form, first + (FrameChildCode) i), STORE_STATUS_MSG_FLAG,
                     FrameMsgFromValue(!(metBits >> i & 1)), nullptr);
    FrameNotify(form, STORE_ACCOUNT_NOTIFY_READY, metBits == (1u << count) - 1, nullptr);
}

int StoreFieldStatusProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CLASS_INIT) {
        UI_ASSERT_NAMED(!s_storeStatusImages, "!sm_imageList");
        s_storeStatusImages = FrameImageListCreateFromArt(0, UI_ART_TEX_OP, UI_ART_LAYER_FLAGS, STATUS_ICON_DIMS,
                                                          STATUS_ART_DIMS, UiArtName(STATUS_ART), STATUS_ICONS);
        return 0;
    }
    if (hdr.msgId == FRAME_MSG_CLASS_SHUTDOWN) {
        UI_ASSERT_NAMED(s_storeStatusImages, "sm_imageList");
        HandleClose(s_storeStatusImages);
        s_storeStatusImages = nullptr;
        return 0;
    }
    return UiCtlInstanceProc<StoreFieldStatus>(hdr, msg, reply);
}
