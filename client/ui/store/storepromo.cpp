// The promotion page: a fixed page of art and texts whose wording follows
// the catalogue's currency. A click on its link text leaves the page.

#include "client/ui/store/storeui.h"

#include "client/ui/uiart.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctlinstance.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/gr/grxform.h"
#include "base/rtl/handle.h"

namespace {

enum : FrameChildCode {
    PROMO_PICTURE     = 0,
    PROMO_BULLET      = 1,   // 1 to 4
    PROMO_LABEL_FIRST  = 5,
    PROMO_LINK        = 5,
    PROMO_HEADLINE       = 6,
    PROMO_OFFER       = 7,
    PROMO_POINT       = 8,   // 8 to 11, beside the bullets
    PROMO_INTRO       = 12,
    PROMO_FOOTER      = 13,
    PROMO_CLOSING     = 14,
    PROMO_LEAD        = 15,
    PROMO_CAPTION     = 16,
    PROMO_LABEL_LAST   = 16,
};
constexpr unsigned PROMO_BULLETS = 4;

struct PromoText {
    unsigned textIds[STORE_CURRENCIES];
    uint32_t styles;
    int      textStyle;
};

constexpr PromoText s_promoTexts[PROMO_LABEL_LAST - PROMO_LABEL_FIRST + 1] = {
    { { 63737, 63737, 63737, 63737 }, 0x24000, 8 },
    { { 75236, 75236, 75236, 75236 }, 0x4000, 9 },
    { { 75240, 75240, 75241, 75242 }, 0x4000, 7 },
    { { 63494, 63494, 63494, 63494 }, 0, 0 },
    { { 63611, 63611, 63611, 63611 }, 0, 0 },
    { { 63728, 63728, 63728, 63728 }, 0, 0 },
    { { 63729, 63729, 63729, 63729 }, 0, 0 },
    { { 63438, 63438, 63438, 63438 }, 0, 7 },
    { { 63731, 63731, 63732, 63733 }, 0, 0 },
    { { 63730, 63730, 63730, 63730 }, 0, 7 },
    { { 63736, 63736, 63736, 63736 }, 0, 0 },
    { { 63735, 63735, 63735, 63735 }, 0, 7 },
};

constexpr uint32_t PROMO_TEXT_STYLES  = 0x300;
constexpr Argb     PROMO_TEXT_COLOR   = 0xFFFFFFFF;
constexpr uintptr_t PROMO_TEXT_EFFECT = 16;
constexpr uint32_t PROMO_LINK_MOUSE_SET   = 16;
constexpr uint32_t PROMO_LINK_MOUSE_CLEAR = (uint32_t) -17;

constexpr uint32_t PROMO_PICTURE_ART  = 327193;
constexpr float    PROMO_PICTURE_SIZE = 256;
constexpr float    PROMO_PICTURE_SHOWN = 96;
constexpr uint32_t PROMO_BULLET_ART   = 327191;
constexpr float    PROMO_BULLET_SIZE  = 32;

constexpr uint32_t PROMO_BANNER_ART   = 341300;
constexpr Coord2u  PROMO_BANNER_DIMS  = { 1024, 256 };
constexpr uint32_t PROMO_STRIP_ART    = 296979;
constexpr Coord2u  PROMO_STRIP_DIMS   = { 32, 32 };
constexpr MathVec2 PROMO_STRIP_TEXELS = { 32, 24 };
constexpr uint32_t PROMO_BACK_ART     = 327189;
constexpr Coord2u  PROMO_BACK_DIMS    = { 256, 256 };
constexpr uint32_t PROMO_HIGHLIGHT_ART  = 200548;
constexpr Coord2u  PROMO_HIGHLIGHT_DIMS = { 128, 32 };
constexpr unsigned PROMO_ART_LAYER    = 0;
constexpr float    PROMO_EDGE         = 5;
constexpr float    PROMO_BANNER_TOP   = 10;

// Where the banner's texts start, in its art's texels from the top left.
struct BannerSpot {
    FrameChildCode code;
    MathVec2       texel;
    float          width;
};
constexpr BannerSpot s_bannerSpots[] = {
    { PROMO_HEADLINE, { 48, 36 }, 640 },
    { PROMO_OFFER, { 48, 112 }, 640 },
    { PROMO_LINK, { 48, 190 }, 400 },
};

// The page's art: the banner across the top, a strip under it and the
// backdrop down to the bottom. y runs up.
struct PromoArea {
    MathRect banner;
    MathRect strip;
    MathRect back;
};
PromoArea PromoAreas (const MathRect & page) {
    PromoArea   area  = {};
    const float width = page.x1 - page.x0 - 2 * PROMO_EDGE;
    area.banner = { page.x0 + PROMO_EDGE, page.y1 - PROMO_BANNER_TOP - width / 4, page.x1 - PROMO_EDGE,
                    page.y1 - PROMO_BANNER_TOP };
    area.strip  = { area.banner.x0, area.banner.y0 - width * PROMO_STRIP_TEXELS.y / PROMO_BANNER_DIMS.x,
                    area.banner.x1, area.banner.y0 };
    area.back   = { area.banner.x0, page.y0 + PROMO_EDGE, area.banner.x1, area.strip.y0 };
    return area;
}

HGrMaterial PromoArt (uint32_t artId) {
    UiArtName path(artId);
    return StoreArtMaterial(path, false);
}

class StorePromo final : public CtlInstance::CBase {
public:
    void Create (const FrameMsgHdr &, void *) {
        const StoreCart * cart     = StoreCartGetContext();
        const unsigned    currency = cart && cart->m_currency < STORE_CURRENCIES ? cart->m_currency : 0;
        MakeImage(PROMO_PICTURE, PROMO_PICTURE_ART, PROMO_PICTURE_SIZE);
        for (unsigned i = 0; i < PROMO_BULLETS; ++i)
            MakeImage(PROMO_BULLET + i, PROMO_BULLET_ART, PROMO_BULLET_SIZE);
        for (FrameChildCode code = PROMO_LABEL_FIRST; code <= PROMO_LABEL_LAST; ++code) {
            const PromoText & row  = s_promoTexts[code - PROMO_LABEL_FIRST];
            const FrameId     text = FrameCreate(m_frameId, row.styles | PROMO_TEXT_STYLES, code, CtlTextProc,
                                                 (void *) TextEncode(row.textIds[currency]), nullptr);
            CtlTextSetColor(text, PROMO_TEXT_COLOR);
            FrameSendMsg(text, CTLTEXT_MSG_SET_EFFECT, FrameMsgFromValue(PROMO_TEXT_EFFECT), nullptr);
            FrameSetTextStyle(text, row.textStyle);
        }
        const FrameId link = FrameGetChild(m_frameId, PROMO_LINK);
        FrameSubclass(link, StoreHoverFrameProc, 0);
        FrameSetMouseFlags(link, PROMO_LINK_MOUSE_SET, PROMO_LINK_MOUSE_CLEAR);
        for (FrameChildCode code : { PROMO_CLOSING, PROMO_CAPTION })
            FrameSubclass(FrameGetChild(m_frameId, code), StoreHighlightProc, 0);
        FrameSetMouseFlags(m_frameId, FRAME_MOUSE_LEFT, 0);
    }
    void Handle (const FrameMsgHdr & hdr, void * msg, void *) {
        if (hdr.msgId == FRAME_MSG_PAINT)
            Paint(*(const FrameMsgPaint *) msg);
        else if (hdr.msgId == FRAME_MSG_MOUSE_DOWN)
            MouseDown(*(const FrameMouseMsg *) msg);
    }
    // The banner's texts at their texel spots scaled to the page's width;
    // under the art's strip, one column: text 12, text 15, the picture with
    // text 16 beside it, the four bullets with their texts, then 13 and 14.
    // With dims, the height that column needs.
    void Layout (MathVec2 * dims) {
        const MathRect  page  = dims ? MathRect{ 0, 0, dims->x, 1e6f } : StoreLocalRect(m_frameId);
        const PromoArea area  = PromoAreas(page);
        const float     scale = (area.banner.x1 - area.banner.x0) / PROMO_BANNER_DIMS.x;
        const float     half  = FrameGetTextHeight(m_frameId) / 2;
        if (!dims) {
            for (const BannerSpot & spot : s_bannerSpots) {
                const FrameId  text  = FrameGetChild(m_frameId, spot.code);
                const float    width = spot.width * scale;
                const MathVec2 size  = FrameMeasure(text, { width, 0 });
                FrameSetRect(text, { area.banner.x0 + spot.texel.x * scale, area.banner.y1 - spot.texel.y * scale - size.y },
                             { width, size.y });
            }
        }
        MathRect margins = area.back;
        FrameMarginsShrink(half, FRAME_EDGE_LEFT | FRAME_EDGE_RIGHT | FRAME_EDGE_TOP | FRAME_EDGE_BOTTOM, &margins);
        const float top = margins.y1;
        MathVec2    used = {};
        auto step = [&] (FrameChildCode code, uint32_t flags, MathRect * area, FrameMarginsParams * params) {
            if (dims)
                FrameMeasureInMargins(FrameGetChild(m_frameId, code), flags, area, &used, params);
            else
                FramePlaceInMargins(FrameGetChild(m_frameId, code), flags, area, params);
        };
        auto square = [] (float side) {
            FrameMarginsParams params = {};
            params.inputMask = FrameMarginsParams::WIDTH_GIVEN | FrameMarginsParams::HEIGHT_GIVEN;
            params.width     = side;
            params.height    = side;
            return params;
        };
        constexpr uint32_t line = FRAME_PLACE_TOP | FRAME_PLACE_FILL_H | FRAME_PLACE_CONSUME_H;
        constexpr uint32_t foot = FRAME_PLACE_BOTTOM | FRAME_PLACE_FILL_H | FRAME_PLACE_CONSUME_H;
        // The last two texts stand at the bottom, the rest from the top.
        for (FrameChildCode code : { PROMO_CLOSING, PROMO_FOOTER }) {
            step(code, foot, &margins, nullptr);
            FrameMarginsShrink(half, FRAME_EDGE_BOTTOM, &margins);
        }
        const float bottom = margins.y0;
        constexpr uint32_t left = FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_W;
        for (FrameChildCode code : { PROMO_INTRO, PROMO_LEAD }) {
            step(code, line, &margins, nullptr);
            FrameMarginsShrink(half, FRAME_EDGE_TOP, &margins);
        }
        // A row: its image at the left, its text beside it, as high as the taller.
        auto row = [&] (FrameChildCode image, FrameChildCode text, float side) {
            MathRect           cell   = margins;
            FrameMarginsParams params = square(side);
            step(image, left, &cell, &params);
            FrameMarginsShrink(half, FRAME_EDGE_LEFT, &cell);
            const MathVec2 size = FrameMeasure(FrameGetChild(m_frameId, text), { cell.x1 - cell.x0, 0 });
            step(text, line, &cell, nullptr);
            FrameMarginsShrink((side > size.y ? side : size.y) + half, FRAME_EDGE_TOP, &margins);
        };
        row(PROMO_PICTURE, PROMO_CAPTION, PROMO_PICTURE_SHOWN);
        for (unsigned i = 0; i < PROMO_BULLETS; ++i)
            row(PROMO_BULLET + i, PROMO_POINT + i, PROMO_BULLET_SIZE);
        if (dims)
            dims->y = (page.y1 - area.back.y1) + (top - margins.y1) + (bottom - area.back.y0) + PROMO_EDGE;
    }

private:
    void MakeImage (FrameChildCode code, uint32_t artId, float texels) {
        const FrameId image    = FrameCreate(m_frameId, 0, code, CtlImgProc, nullptr, nullptr);
        HGrMaterial   material = PromoArt(artId);
        CtlImgSetImage(image, material, { texels, texels }, { 1, 1 }, { 0, 0 });
        HandleClose(material);
    }
    void Paint (const FrameMsgPaint & paint) {
        if (!(paint.layerMask & 1u << PROMO_ART_LAYER))
            return;
        const PromoArea area = PromoAreas(paint.frameRect);
        UiArtDrawImage(m_frameId, area.banner, PROMO_BANNER_ART, PROMO_BANNER_DIMS, PROMO_ART_LAYER);
        FrameDrawArt(m_frameId, area.strip, UiArtName(PROMO_STRIP_ART), PROMO_STRIP_DIMS, { 0, 0 }, PROMO_STRIP_TEXELS,
                     UI_ART_TEX_OP, 0, PROMO_ART_LAYER, nullptr);
        UiArtDrawImage(m_frameId, area.back, PROMO_BACK_ART, PROMO_BACK_DIMS, PROMO_ART_LAYER);
    }
    void MouseDown (const FrameMouseMsg & mouse) {
        if (mouse.button != 0)
            return;
        const MathRect link  = FrameGetWindowRect(FrameGetChild(m_frameId, PROMO_LINK));
        const MathRect own   = FrameGetClientRect(m_frameId);
        const MathVec2 point = { own.x0 + mouse.x, own.y0 + mouse.y };
        if (point.x >= link.x0 && point.x < link.x1 && point.y >= link.y0 && point.y < link.y1)
            FrameNotify(m_frameId, CTL_NOTIFY_CLICKED, 0, nullptr);
        StorePlayClick();
    }
};

} // namespace

int StorePromoProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    // A text whose string arrived has a new size: lay the page out again.
    if (hdr.msgId == FRAME_MSG_CHILD_NOTIFY && ((const FrameNotifyMsg *) msg)->notifyId == FRAME_NOTIFY_RECT)
        FrameInvalidateLayout(hdr.frameId);
    if (hdr.msgId == FRAME_MSG_RECT_CHANGED && hdr.param && *hdr.param)
        CtlInstance::Ptr<StorePromo>(hdr)->Layout(nullptr);
    if (hdr.msgId == FRAME_MSG_MEASURE && hdr.param && *hdr.param) {
        const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
        MathVec2                dims    = { measure.availableWidth, 0 };
        CtlInstance::Ptr<StorePromo>(hdr)->Layout(&dims);
        *measure.answer = dims;
        return 1;
    }
    return CtlInstance::Proc<StorePromo>(hdr, msg, reply);
}

// The highlight strip behind a text, a quarter line above and below it,
// mirrored left to right.
int StoreHighlightProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId != FRAME_MSG_PAINT)
        return FrameDefProc(hdr, msg, reply);
    const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
    if (paint.layerMask & 1u << PROMO_ART_LAYER) {
        const float    quarter = FrameGetTextHeight(hdr.frameId) / 4;
        const MathRect rect    = { paint.frameRect.x0, paint.frameRect.y0 - quarter, paint.frameRect.x1,
                                   paint.frameRect.y1 + quarter };
        HGrModel model = nullptr;
        UiArtDrawImage(hdr.frameId, rect, PROMO_HIGHLIGHT_ART, PROMO_HIGHLIGHT_DIMS, PROMO_ART_LAYER, UI_ART_TEX_OP,
                       UI_ART_LAYER_FLAGS, &model);
        if (model) {
            static constexpr float s_rows[3][4] = { { -1, 0, 0, 1 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 } };
            GrTransformPush(GR_TRANSFORM_TEXTURE);
            GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
            GrTransformMultiplyRows(GR_TRANSFORM_TEXTURE, s_rows[0], s_rows[1], s_rows[2]);
            GrModelSetTextureTransform(model, 0);
            GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
            HandleClose(model);
        }
    }
    return FrameDefProc(hdr, msg, reply);
}
