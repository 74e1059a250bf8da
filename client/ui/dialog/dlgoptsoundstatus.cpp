// The adaptive-music status icon. Without the module there is nothing to
// say, so the control then stays empty and the sound page keeps no room for it.

#include "client/ui/dialog/dlgoptlocal.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uitip.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlimage.h"
#include "engine/frame/frinput.h"
#include "engine/sound/snd.h"
#include "engine/text/text.h"
#include "base/rtl/handle.h"
#include "base/rtl/str.h"

namespace {

constexpr FrameChildCode DLGSTATUS_CHILD_IMAGE = 0;
constexpr uint32_t       DLGSTATUS_IMAGE_STYLE = 0x280;
constexpr int            DLGSTATUS_ART_FORMAT  = 2;
constexpr wchar_t        DLGSTATUS_ART[]       = { 0x5ae9, 0x0102, 0 };
constexpr unsigned       DLGSTATUS_IMAGES      = 4;

HFrameImageList s_dlgStatusImages;

struct DlgStatusLook {
    unsigned status;
    unsigned image;
    unsigned tipTextId;
};

const DlgStatusLook s_dlgStatusLooks[] = {
    { 1, 1, 481 },
    { 2, 3, 482 },
    { 3, 0, 483 },
};

class CDlgSoundStatus final : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        const unsigned status = SndArtistryGetStatus();
        for (const DlgStatusLook & look : s_dlgStatusLooks) {
            if (look.status != status)
                continue;
            const CtlImageListImage image = { s_dlgStatusImages, look.image };
            const FrameId           id    = FrameCreate(m_frameId, DLGSTATUS_IMAGE_STYLE, DLGSTATUS_CHILD_IMAGE,
                                                        CtlImageListProc, (void *) &image, nullptr);
            FrameSetMouseFlags(id, FRAME_MOUSE_HOVER, 0);
            const CodedText tip = TextEncode(look.tipTextId);
            FrameSetTooltip(id, 0, UiTipTextProc, tip, (StrLen(tip) + 1) * sizeof(wchar_t));
        }
    }

    void OnMeasure (void * msg) override {
        const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
        const FrameId           image   = FrameGetChild(m_frameId, DLGSTATUS_CHILD_IMAGE);
        *measure.answer = image ? FrameMeasure(image, { measure.availableWidth, measure.availableHeight })
                                : MathVec2{ 0, 0 };
    }
};

} // namespace

int DlgOptSoundStatusProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            UI_ASSERT_NAMED(!s_dlgStatusImages, "!s_dlgStatusImages");
            s_dlgStatusImages = FrameImageListCreateFromArt(DLGSTATUS_ART_FORMAT, UI_ART_TEX_OP, UI_ART_LAYER_FLAGS,
                                                            { 64, 64 }, { 128, 128 }, DLGSTATUS_ART,
                                                            DLGSTATUS_IMAGES);
            return 0;
        case FRAME_MSG_CLASS_SHUTDOWN:
            HandleCloseSafe(s_dlgStatusImages);
            s_dlgStatusImages = nullptr;
            return 0;
        default:
            return UiCtlInstanceProc<CDlgSoundStatus>(hdr, msg, reply);
    }
}
