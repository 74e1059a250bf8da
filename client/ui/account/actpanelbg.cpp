// The account pages' art: the background, one of two arts darkened or tinted
// by a colour adjustment that the page's class flags choose (each look made
// once, on first use, and kept until the class shuts down), and the status
// marks beside their fields.

#include "client/ui/account/actlocal.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/uiart.h"
#include "engine/frame/frdraw.h"
#include "engine/gr/grtex.h"
#include "base/rtl/handle.h"

namespace {

constexpr Coord2u  ACTBG_ART_DIMS    = { 512, 512 };
constexpr uint32_t ACTBG_ARTS[]      = { 191398, 191400 };
constexpr unsigned ACTBG_ROWS        = 3;
constexpr unsigned ACTBG_LAYER       = 1;
constexpr float    ACTBG_HEIGHT      = 380;
constexpr float    ACTBG_RIGHT_SPARE = 8;
constexpr uint32_t ACTBG_MARK_ART      = 157942;
constexpr Coord2u  ACTBG_MARK_ART_DIMS = { 64, 64 };
constexpr Coord2u  ACTBG_MARK_DIMS     = { 32, 32 };
constexpr unsigned ACTBG_MARKS         = 4;

struct ActBgAdjust {
    float brightness;
    float contrast;
};
constexpr ActBgAdjust ACTBG_ADJUST[2][ACTBG_ROWS] = {
    { { 0.0f, 1.0f }, { -3.0f, 1.0f }, { -1.6f, 0.46f } },
    { { 0.0f, 1.0f }, { -3.0f, 1.0f }, { -2.5f, 1.0f } },
};

HFrameImageList s_actBgLooks[2][ACTBG_ROWS];

HFrameImageList ActBgLook (uint32_t classFlags) {
    const unsigned art = classFlags & 1;
    const unsigned row = classFlags & 4 ? 1 : classFlags & 8 ? 2 : 0;
    HFrameImageList & look = s_actBgLooks[art][row];
    if (look)
        return look;
    look = FrameImageListCreateFromArt(0, UI_ART_TEX_OP, UI_ART_LAYER_FLAGS, ACTBG_ART_DIMS, ACTBG_ART_DIMS,
                                       UiArtName(ACTBG_ARTS[art]), 1);
    const ActBgAdjust & adjust = ACTBG_ADJUST[art][row];
    MathVec2   dims, pos;
    HGrTexture picture = FrameImageListExtract(look, 0, &dims, &pos);
    GrTextureAdjustColor(picture, adjust.brightness, adjust.contrast, 0, 1, 1);
    FrameImageListBltFrom(look, 0, picture, { 0, 0 }, 0, 0);
    HandleClose(picture);
    return look;
}

} // namespace

int ActPanelBackgroundProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_SHUTDOWN:
            for (auto & looks : s_actBgLooks) {
                for (HFrameImageList & look : looks) {
                    HandleCloseSafe(look);
                    look = nullptr;
                }
            }
            break;
        case FRAME_MSG_PAINT: {
            const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
            if (paint.layerMask & 1) {
                const MathRect rect = { 0, paint.height - ACTBG_HEIGHT, paint.width - ACTBG_RIGHT_SPARE, paint.height };
                FrameDrawImage(hdr.frameId, rect, ActBgLook(hdr.classFlags), 0, ACTBG_LAYER, nullptr);
            }
            break;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

bool ActMarksClassMsg (const FrameMsgHdr & hdr, HFrameImageList * marks) {
    if (hdr.msgId == FRAME_MSG_CLASS_INIT) {
        UI_ASSERT_NAMED(!*marks, "!sm_imageList");
        *marks = FrameImageListCreateFromArt(0, UI_ART_TEX_OP, UI_ART_LAYER_FLAGS, ACTBG_MARK_DIMS, ACTBG_MARK_ART_DIMS,
                                             UiArtName(ACTBG_MARK_ART), ACTBG_MARKS);
        return true;
    }
    if (hdr.msgId == FRAME_MSG_CLASS_SHUTDOWN) {
        UI_ASSERT_NAMED(*marks, "sm_imageList");
        HandleClose(*marks);
        *marks = nullptr;
        return true;
    }
    return false;
}
