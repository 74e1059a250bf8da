// The login frame's art: the logo by language, the bottom banner, and the
// age-rating marks that territory 1 shows under the dialog.

#include "client/ui/account/actfrlogin_local.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"
#include "base/os/ossysteminfo.h"

namespace {

constexpr unsigned ACTART_LOGO_LAYER = 7;
constexpr unsigned ACTART_BANNER_ART = 1;

struct ActArtLogo {
    uint32_t artId;
    Coord2u  dims;
    float    offset;
};
constexpr ActArtLogo ACTART_LOGO_TRAD    = { 164309, { 512, 256 }, 0 };
constexpr ActArtLogo ACTART_LOGO_SIMP    = { 199311, { 512, 256 }, 26 };
constexpr ActArtLogo ACTART_LOGO_DEFAULT = { 134737, { 512, 128 }, -18 };

constexpr uint32_t ACTART_RATING_ART        = 106033;
constexpr Coord2u  ACTART_RATING_ART_DIMS   = { 256, 128 };
constexpr Coord2u  ACTART_RATING_REASON     = { 167, 128 };
constexpr Coord2u  ACTART_RATING_IMAGE      = { 85, 128 };
constexpr unsigned ACTART_RATING_IMAGES     = 3;
constexpr unsigned ACTART_RATING_SHOWN      = 2;
constexpr uintptr_t ACTART_RATING_USER      = 1;
constexpr int32_t  ACTART_RATING_TERRITORY  = 1;
constexpr uint32_t ACTART_RATING_TEXT_STYLES = 0x4000;
constexpr unsigned ACTART_RATING_TEXT       = 73187;
constexpr int      ACTART_RATING_TEXT_STYLE = 7;
constexpr unsigned ACTART_RATING_FONT       = 8;

HFrameImageList ActArtRatingList (const Coord2u & imageDims, unsigned count) {
    return FrameImageListCreateFromArt(0, UI_ART_TEX_OP, UI_ART_LAYER_FLAGS, imageDims, ACTART_RATING_ART_DIMS,
                                       UiArtName(ACTART_RATING_ART), count);
}

} // namespace

int ActBottomBarProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_PAINT) {
        const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
        UiArtDrawBanner(hdr.frameId, { paint.width, paint.height }, ACTART_BANNER_ART);
    }
    return FrameDefProc(hdr, msg, reply);
}

// The logo's language: traditional Chinese in either the text or the user's
// language wins, then simplified Chinese.
void CLoginFrame::OnNcDraw (void * msg) {
    const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
    if (!(paint.layerMask & 1u << ACTART_LOGO_LAYER))
        return;
    const unsigned text = TextGetLanguage(), user = OsGetUserLanguage();
    const ActArtLogo & logo = text == TEXT_LANGUAGE_CHINESE_TRAD || user == TEXT_LANGUAGE_CHINESE_TRAD ? ACTART_LOGO_TRAD
                              : text == TEXT_LANGUAGE_CHINESE_SIMP || user == TEXT_LANGUAGE_CHINESE_SIMP
                                  ? ACTART_LOGO_SIMP
                                  : ACTART_LOGO_DEFAULT;
    const float w = (float) logo.dims.x, h = (float) logo.dims.y;
    const MathRect rect = { paint.width / 2 - w / 2, paint.height - h + logo.offset, paint.width / 2 + w / 2,
                            paint.height + logo.offset };
    UiArtDrawImage(m_frameId, rect, logo.artId, logo.dims, ACTART_LOGO_LAYER);
}

void LoginFrameCreateBottomBar (FrameId frameId) {
    const FrameId bar = FrameCreate(frameId, 0, LOGIN_FRAME_CHILD_BOTTOM_BAR, ActBottomBarProc, nullptr, L"BottomBar");
    FrameSetLayer(bar, -1);
    FrameSetMouseFlags(bar, 0, FRAME_MOUSE_DEFAULT);
}

void LoginFrameUpdateRating (FrameId frameId, int32_t territory) {
    const FrameId rating = FrameGetChild(frameId, LOGIN_FRAME_CHILD_RATING);
    if (rating && (int32_t) FrameGetUserData(rating) == territory)
        return;
    for (FrameChildCode code :
         { LOGIN_FRAME_CHILD_RATING, LOGIN_FRAME_CHILD_RATING_REASON, LOGIN_FRAME_CHILD_RATING_TEXT })
        LoginDestroyChild(frameId, code);
    if (territory != ACTART_RATING_TERRITORY)
        return;

    HFrameImageList reasonList = ActArtRatingList(ACTART_RATING_REASON, 1);
    CtlImgImage     reason     = {};
    reason.material    = FrameImageListGetImage(reasonList, 0, &reason.texSize, &reason.texPos);
    reason.naturalSize = { (float) ACTART_RATING_REASON.x, (float) ACTART_RATING_REASON.y };
    FrameCreate(frameId, 0, LOGIN_FRAME_CHILD_RATING_REASON, CtlImgProc, &reason, L"RatingKoreaReason");
    HandleClose(reason.material);
    HandleClose(reasonList);

    HFrameImageList         marks = ActArtRatingList(ACTART_RATING_IMAGE, ACTART_RATING_IMAGES);
    const CtlImageListImage shown = { marks, ACTART_RATING_SHOWN };
    const FrameId mark = FrameCreate(frameId, 0, LOGIN_FRAME_CHILD_RATING, CtlImageListProc, (void *) &shown,
                                     L"RatingKorea");
    FrameSetUserData(mark, ACTART_RATING_USER);
    HandleClose(marks);

    const FrameId text = FrameCreate(frameId, ACTART_RATING_TEXT_STYLES, LOGIN_FRAME_CHILD_RATING_TEXT, UiCtlTextProc,
                                     (void *) TextEncode(ACTART_RATING_TEXT), L"RatingKoreaTxt");
    FrameSendMsg(text, CTLTEXT_MSG_SET_EFFECT, FrameMsgFromValue(ACTART_RATING_FONT), nullptr);
    FrameSetTextStyle(text, ACTART_RATING_TEXT_STYLE);
}
