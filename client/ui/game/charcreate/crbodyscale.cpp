// The body scale page: a vertical slider from -8 to 7 laid along the
// character in the scene, from its feet to the top of its head; the scene
// tells where that is in unit coordinates, and a point outside the view
// hides the slider. The slider's thumb is the marker: the page keeps its
// model and swings its texture sideways every frame.

#include "client/ui/game/charcreate/crpages_local.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/uiart.h"
#include "client/ui/uipregame.h"
#include "client/char/charcli.h"
#include "engine/frame/frtext.h"
#include "engine/controls/ctlslider.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/gr/grxform.h"

#include <cmath>

namespace {

constexpr CtlSliderRange CR_BODY_RANGE        = { -8, 7 };
constexpr uint32_t       CR_BODY_LABEL_STYLE  = 0x24000;
constexpr int            CR_BODY_LABEL_TEXT   = 418;
constexpr Argb           CR_BODY_LABEL_COLOR  = 0xffffeab8;
constexpr uint32_t       CR_BODY_THUMB_ART    = 164459;
constexpr uint32_t       CR_BODY_TRACK_ART    = 164461;
constexpr uint32_t       CR_BODY_MARKER_ART   = 164463;
constexpr float          CR_BODY_TRACK_WIDTH  = 16;
constexpr float          CR_BODY_FADE_SECONDS = 1.0f;
constexpr uint32_t       CR_BODY_THUMB_LAYER_FLAGS = GR_TEXFLAG_TRANSFORM;
constexpr float          CR_BODY_MARKER_RATE  = 5.737337f;
constexpr float          CR_BODY_MARKER_SWING = 0.011021f;

bool CrBodyPointsValid (const float points[2]) {
    return !(points[0] == 0 && points[1] == 0) && points[1] <= 1 && points[0] >= -1;
}

// The slider look: the engine slider upright, its thumb and track from the
// creation art.
int CrScaleSliderProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE: {
            auto * query = (FrameClassBaseQuery *) msg;
            query->baseProc        = CtlSliderProc;
            query->baseCreateParam = query->createParam;  // the range
            *query->styles |= CTL_SLIDER_STYLE_VERTICAL;
            return 0;
        }
        case FRAME_MSG_DRAW: {
            const auto & draw = *(const FrameMsgDraw *) msg;
            if (draw.element == CTL_SLIDER_ELEMENT_THUMB) {
                HGrModel thumb = nullptr;
                UiArtDrawImage(hdr.frameId, draw.rect, CR_BODY_THUMB_ART, { 32, 32 }, draw.layer, UI_ART_TEX_OP,
                               CR_BODY_THUMB_LAYER_FLAGS, &thumb);
                if (!thumb)
                    return 1;
                if (draw.out)
                    *draw.out = (HGrModel) HandleDuplicate(thumb);
                FrameSendMsg(FrameGetParent(hdr.frameId), CR_BODY_MSG_MARKER_MODEL, thumb, nullptr);
                return 1;
            }
            if (draw.element == CTL_SLIDER_ELEMENT_TRACK) {
                const float    x    = (draw.rect.x0 + draw.rect.x1 - CR_BODY_TRACK_WIDTH) / 2;
                const MathRect rect = { x, draw.rect.y0, x + CR_BODY_TRACK_WIDTH, draw.rect.y1 };
                // The whole texture stretched along the track; art is drawn
                // with a width of at least its height.
                UiArtDrawImage(hdr.frameId, rect, CR_BODY_TRACK_ART, { 16, 16 }, draw.layer, UI_ART_TEX_OP,
                               UI_ART_LAYER_FLAGS, draw.out);
                return 1;
            }
            break;
        }
        case CTL_SLIDER_MSG_QUERY_METRICS:
            *(CtlSliderMetrics *) msg = { CR_BODY_TRACK_WIDTH, 32, 32 };
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

int CrScaleMarkerProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_PAINT: {
            const auto & paint = *(const FrameMsgPaint *) msg;
            UiArtDrawImage(hdr.frameId, paint.frameRect, CR_BODY_MARKER_ART, { 32, 32 }, 0);
            break;
        }
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = { 1, 3, 1, 3 };
            return 0;
    }
    return FrameDefProc(hdr, msg, reply);
}

class CrBodyScalePage : public UiCtlInstance {
public:
    ~CrBodyScalePage () { HandleCloseSafe(m_marker); }

    void OnCreate (void * msg) override {
        m_context = *(CharCreateContext **) msg;
        UI_ASSERT_NAMED(m_context, "msg.createParam");
        const FrameId label = FrameCreate(m_frameId, CR_BODY_LABEL_STYLE, CR_BODY_CHILD_LABEL, UiCtlTextProc,
                                          (void *) TextEncode(CR_BODY_LABEL_TEXT), L"Label");
        FrameSetTextStyle(label, 8);
        CtlTextSetColor(label, CR_BODY_LABEL_COLOR);
        FrameSetMouseFlags(label, 0, (uint32_t) -1);
        CtlSliderRange range = CR_BODY_RANGE;
        FrameCreate(m_frameId, 0, CR_BODY_CHILD_SLIDER, CrScaleSliderProc, &range, L"ScaleSlider");
        const FrameId marker = FrameCreate(m_frameId, 0, CR_BODY_CHILD_MARKER, CrScaleMarkerProc, nullptr,
                                           L"SliderMarker");
        FrameSetMouseFlags(marker, 0, (uint32_t) -1);
        ResetSlider();
        FrameSetForm(m_frameId, L"CharCreate-AppearanceBodyScale");
        for (unsigned id : { (unsigned) FRAME_MSG_PRE_RENDER, (unsigned) UI_MSG_CHAR_CREATE_APPEARANCE,
                             (unsigned) UI_MSG_CHAR_CREATE_SEX, (unsigned) UI_MSG_CHAR_CREATE_PROFESSION })
            FrameRegisterMsg(m_frameId, id);
    }

    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }

    void ResetSlider () {
        FrameSendMsg(Child(CR_BODY_CHILD_SLIDER), CTL_SLIDER_MSG_SET_VALUE,
                     FrameMsgFromValue((uintptr_t) (intptr_t) CrBodyScaleOf(m_context->GetAppearance())), nullptr);
    }

    bool AskScene (float points[2]) const {
        points[0] = points[1] = 0;
        FrameSendMsg(m_context->GetSceneFrame(), UI_PREGAME_MSG_SCREEN_HEIGHTS, nullptr, points);
        return CrBodyPointsValid(points);
    }

    void PlaceSlider () {
        float         points[2];
        const FrameId slider = Child(CR_BODY_CHILD_SLIDER);
        if (!AskScene(points)) {
            FrameFadeOpacity(slider, 1, 0, CR_BODY_FADE_SECONDS, 0);
            return;
        }
        if (FrameGetOpacity(slider) < 1)
            FrameFadeOpacity(slider, FrameGetOpacity(slider), 1, CR_BODY_FADE_SECONDS, 0);
        const FrameId  parent = FrameGetParent(m_frameId);
        const MathVec2 pa     = FramePointFromUnit(parent, { 0, points[0] });
        const MathVec2 pb     = FramePointFromUnit(parent, { 0, points[1] });
        const float    half   = FrameGetScreenSize().x / 2;
        FrameSetRect(slider, { 0, pa.y - 48 }, { half, pb.y - pa.y + 32 });
        FrameSetRect(Child(CR_BODY_CHILD_MARKER), { half - 32, pa.y - 32 }, { 32, pb.y - pa.y });
        FrameSetPos(Child(CR_BODY_CHILD_LABEL), { half - 144, pa.y + 82 });
    }

    void OnResize (void *) override {
        m_points[0] = m_points[1] = 1;
        const MathVec2 screen = FrameGetScreenSize();
        FrameSetRect(m_frameId, { screen.x / 2, 0 }, { screen.x / 2, screen.y });
        PlaceSlider();
    }

    void OnShow (void * msg) override {
        if (!FrameMsgValue(msg))
            return;
        FrameFadeOpacity(m_frameId, 0, 1, CR_BODY_FADE_SECONDS, 4);
        ResetSlider();
    }

    void OnPreRender (void * msg) override {
        float points[2];
        if (!AskScene(points)) {
            ResetSlider();
            PlaceSlider();
        } else if (std::fabs(points[1] - m_points[1]) > std::fabs(m_points[1]) * 0.1f ||
                   FrameGetOpacity(Child(CR_BODY_CHILD_SLIDER)) < 0.2f) {
            m_points[0] = points[0];
            m_points[1] = points[1];
            PlaceSlider();
        }
        m_markerPhase += ((const FrameMsgPreRender *) msg)->elapsed;
        if (m_marker)
            SwingMarker();
    }

    void SwingMarker () {
        GrTransformPush(GR_TRANSFORM_TEXTURE);
        GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
        GrTransformTranslate(GR_TRANSFORM_TEXTURE,
                             { std::sin(m_markerPhase * CR_BODY_MARKER_RATE) * CR_BODY_MARKER_SWING, 0, 0 });
        GrModelSetTextureTransform(m_marker, 0);
        GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
    }

    void OnChildNotify (void * msg) override {
        const auto & note = *(const FrameNotifyMsg *) msg;
        if (note.childCode != CR_BODY_CHILD_SLIDER ||
            (note.notifyId != CTL_SLIDER_NOTIFY_CHANGED && note.notifyId != CTL_SLIDER_NOTIFY_RELEASED))
            return;
        m_context->SetProperty(CHAR_APPEARANCE_BODY_SCALE, (unsigned) (int32_t) note.value);
        CrPlaySound(CR_SOUND_SCALE);
    }

    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        *result = 0;
        if (hdr.msgId == CR_BODY_MSG_MARKER_MODEL) {
            HandleCloseSafe(m_marker);
            m_marker = (HGrModel) msg;
            return true;
        }
        if (hdr.msgId != UI_MSG_CHAR_CREATE_APPEARANCE && hdr.msgId != UI_MSG_CHAR_CREATE_SEX &&
            hdr.msgId != UI_MSG_CHAR_CREATE_PROFESSION)
            return false;
        ResetSlider();
        return true;
    }

    CharCreateContext * m_context     = nullptr;
    float               m_points[2]   = { 1, 1 };
    HGrModel            m_marker      = nullptr;
    float               m_markerPhase = 0;
};

} // namespace

int CrBodyScaleOf (uint32_t appearance) {
    const uint32_t bits = CharCliAppearanceSlotUnpack(CHAR_APPEARANCE_BODY_SCALE, appearance);
    return bits >= 8 ? (int) bits - 16 : (int) bits;
}

int CrBodyScaleProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CrBodyScalePage>(hdr, msg, reply);
}
