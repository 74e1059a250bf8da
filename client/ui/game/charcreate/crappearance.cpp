// The appearance page: four pickers in two columns from the bottom, of which
// the one holding the focus is open.

#include "client/ui/game/charcreate/crappearance_local.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/gmdoll.h"
#include "client/ui/uiart.h"
#include "client/char/charcli.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"

namespace {

struct CrPickRow {
    const wchar_t * name;
    uint32_t        property;
    uint32_t        dollView;
};

constexpr CrPickRow s_crPickRows[CR_PICKS] = {
    { L"HairStyle", CHAR_APPEARANCE_HAIR_STYLE, 5 },
    { L"HairColor", CHAR_APPEARANCE_HAIR_COLOR, 5 },
    { L"FaceType", CHAR_APPEARANCE_FACE, 4 },
    { L"SkinColor", CHAR_APPEARANCE_SKIN_COLOR, 7 },
};

constexpr float    CR_APPEARANCE_MARGIN   = 20;
constexpr float    CR_APPEARANCE_BOTTOM   = 36;
constexpr float    CR_APPEARANCE_GAP      = 40;
constexpr uint32_t CR_APPEARANCE_PICK_STYLE = 0x100;

// Cells.
constexpr float    CR_CELL_SIZE          = 68;
constexpr float    CR_CELL_HOVER_SIZE    = 78.2f;
constexpr float    CR_CELL_HOVER_OFFSET  = 5.0999994f;
constexpr float    CR_CELL_SPRING        = 0.1f;
constexpr uint32_t CR_CELL_TIMER_FADE    = 0;
constexpr uint32_t CR_CELL_FRAME_ART     = 164435;
constexpr float    CR_CELL_FRAME_OUTSET  = 2.5f;
constexpr uint32_t CR_PICK_TITLE_ART     = 164439;
constexpr uint32_t CR_PICK_BACKGROUND_ART = 164437;
// The art goes to content layer 0; a paint draws only the layers it was
// asked for.
constexpr uint32_t CR_ART_LAYER_BIT       = 1;

class CrAppearancePage : public UiCtlInstance {
public:
    void OnCreate (void * msg) override {
        CharCreateContext * context = *(CharCreateContext **) msg;
        UI_ASSERT_NAMED(context, "msg.createParam");
        for (unsigned i = 0; i < CR_PICKS; ++i) {
            CrPickParam param = { context, s_crPickRows[i].property, s_crPickRows[i].dollView };
            FrameCreate(m_frameId, CR_APPEARANCE_PICK_STYLE, i, CrPickProc, &param, s_crPickRows[i].name);
        }
        FrameSetForm(m_frameId, L"CharCreate-AppearanceGroup");
        FrameRegisterMsg(m_frameId, UI_MSG_CHAR_CREATE_SEX);
        FrameRegisterMsg(m_frameId, UI_MSG_CHAR_CREATE_PROFESSION);
        for (unsigned i = 0; i < CR_PICKS; ++i) {
            FrameInvalidateLayout(FrameGetChild(m_frameId, i));
            FrameSendMsg(FrameGetChild(m_frameId, i), CR_PICK_MSG_OPEN, FrameMsgFromValue(i == CR_PICK_HAIR_STYLE),
                         nullptr);
        }
    }

    void OnResize (void * msg) override {
        const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
        for (unsigned column = 0; column < 2; ++column) {
            const FrameId  lower = FrameGetChild(m_frameId, column ? CR_PICK_FACE : CR_PICK_HAIR_STYLE);
            const FrameId  upper = FrameGetChild(m_frameId, column ? CR_PICK_SKIN_COLOR : CR_PICK_HAIR_COLOR);
            const MathVec2 low   = FrameGetPreferredSize(lower);
            const MathVec2 up    = FrameGetPreferredSize(upper);
            const float    x     = column ? size.x - low.x - CR_APPEARANCE_MARGIN : CR_APPEARANCE_MARGIN;
            const float    xUp   = column ? size.x - up.x - CR_APPEARANCE_MARGIN : CR_APPEARANCE_MARGIN;
            const float    y     = size.y - low.y - CR_APPEARANCE_BOTTOM;
            FrameSetRect(lower, { x, y }, low);
            FrameSetRect(upper, { xUp, y - up.y - CR_APPEARANCE_GAP }, up);
        }
    }

    void OnChildNotify (void * msg) override {
        const auto & note = *(const FrameNotifyMsg *) msg;
        if (note.notifyId != CR_PICK_NOTIFY_FOCUS || note.childCode < 0 || note.childCode >= CR_PICKS)
            return;
        for (unsigned i = 0; i < CR_PICKS; ++i)
            FrameSendMsg(FrameGetChild(m_frameId, i), CR_PICK_MSG_OPEN, FrameMsgFromValue((FrameChildCode) i == note.childCode),
                         nullptr);
    }

    bool OnControlMsg (const FrameMsgHdr & hdr, void *, void *, int * result) {
        *result = 0;
        if (hdr.msgId != UI_MSG_CHAR_CREATE_SEX && hdr.msgId != UI_MSG_CHAR_CREATE_PROFESSION)
            return false;
        FrameInvalidateLayout(m_frameId);
        return true;
    }
};

// A doll cell: grows and lifts while hovered or selected, and fades its
// doll in and out when its picker opens and closes.
class CrCell : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = GmDollProc; }

    void OnCreate (void * msg) override {
        const auto & param = **(const CrCellParam **) msg;
        m_context          = param.context;
        m_property         = param.property;
        m_index            = param.index;
        FrameRegisterMsg(m_frameId, FRAME_MSG_TICK);
        FrameSetSize(m_frameId, { CR_CELL_SIZE, CR_CELL_SIZE });
        const uint32_t appearance = m_context->GetAppearance();
        FrameSendMsg(m_frameId, GM_DOLL_MSG_SET_APPEARANCE, (void *) &appearance, nullptr);
    }

    // A closed picker shows its choice only: a click there opens it and
    // chooses nothing.
    void OnMouseDown (void *) override {
        if (CrPickGetState(FrameGetParent(m_frameId)).open) {
            m_context->SetProperty(m_property, m_index);
            CrPlaySound(CR_SOUND_PICK);
        }
        FrameNotify(m_frameId, CR_CELL_NOTIFY_CLICK, m_index, nullptr);
    }

    void OnMouseHover (void * msg) override {
        if (!m_selected)
            Raise(FrameMsgValue(msg) != 0);
    }

    void Raise (bool up) {
        m_offset.target = up ? CR_CELL_HOVER_OFFSET : 0;
        m_size.target   = up ? CR_CELL_HOVER_SIZE : CR_CELL_SIZE;
        FrameSetLayer(m_frameId, up ? 2 : 1);
    }

    void OnTick (void * msg) override {
        const float elapsed = ((const FrameMsgUpdate *) msg)->smoothed;
        m_offset.Update(elapsed);
        m_size.Update(elapsed);
        const MathRect parent = FrameGetClientRect(FrameGetParent(m_frameId));
        const MathVec2 pos    = CrPickCellPos(m_index, parent.y1 - parent.y0);
        FrameSetRect(m_frameId, { pos.x - m_offset.value, pos.y - m_offset.value }, { m_size.value, m_size.value });
    }

    void OnTimer (void * msg) override {
        if (((const FrameMsgTimer *) msg)->code != CR_CELL_TIMER_FADE)
            return;
        m_fadeTime += ((const FrameMsgTimer *) msg)->elapsed;
        // Timers fire once: each step sets the next until the fade ends.
        if (m_fadeTime >= m_fadeSeconds)
            m_fadeTime = m_fadeSeconds;
        else
            FrameSetTimer(m_frameId, CR_CELL_TIMER_FADE, 0);
        m_fade = m_fadeFrom + (m_fadeTo - m_fadeFrom) * m_fadeTime / m_fadeSeconds;
        FrameSendMsg(m_frameId, GM_DOLL_MSG_SET_FADE, &m_fade, nullptr);
    }

    void OnNcDraw (void * msg) override {
        const auto & paint = *(const FrameMsgPaint *) msg;
        if (!(paint.layerMask & CR_ART_LAYER_BIT))
            return;
        const float  o     = CR_CELL_FRAME_OUTSET;
        UiArtDrawImage(m_frameId, { -o, -o, paint.width + o, paint.height + o }, CR_CELL_FRAME_ART, { 64, 64 }, 0);
    }

    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        *result = 0;
        if (hdr.msgId == CR_CELL_MSG_SELECT) {
            m_selected = FrameMsgValue(msg) != 0;
            Raise(m_selected);
            return true;
        }
        if (hdr.msgId == CR_CELL_MSG_FADE) {
            const auto & fade = *(const CrCellFade *) msg;
            m_fadeFrom        = m_fade;
            m_fadeTo          = fade.to;
            m_fadeSeconds     = fade.seconds > 0 ? fade.seconds : CR_CELL_FADE_MIN;
            m_fadeTime        = 0;
            // A fade started over a running one replaces it.
            FrameKillTimer(m_frameId, CR_CELL_TIMER_FADE);
            FrameSetTimer(m_frameId, CR_CELL_TIMER_FADE, 0);
            return true;
        }
        return false;
    }

    static constexpr float CR_CELL_FADE_MIN = 0.001f;

    CharCreateContext * m_context     = nullptr;
    unsigned            m_property    = 0;
    unsigned            m_index       = 0;
    bool                m_selected    = false;
    float               m_fade        = 0;
    float               m_fadeFrom    = 0;
    float               m_fadeTo      = 0;
    float               m_fadeTime    = 0.5f;
    float               m_fadeSeconds = 0.5f;
    SmoothFloat         m_offset      = { CR_CELL_SPRING, 0, 0, 0 };
    SmoothFloat         m_size        = { CR_CELL_SPRING, CR_CELL_SIZE, CR_CELL_SIZE, 0 };
};

} // namespace

int CrAppearanceProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CrAppearancePage>(hdr, msg, reply);
}

int CrCellProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CrCell>(hdr, msg, reply);
}

// The picker's title over its banner art, 5 pixels wider on the left and 8
// on the right and below.
int CrPickTitleProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE: {
            // The text control under the look takes the title text.
            auto * query           = (FrameClassBaseQuery *) msg;
            query->baseProc        = UiCtlTextProc;
            query->baseCreateParam = query->createParam;
            return 0;
        }
        case FRAME_MSG_PAINT: {
            // A new text or colour repaints the text's layer alone.
            const auto & paint = *(const FrameMsgPaint *) msg;
            if (paint.layerMask & CR_ART_LAYER_BIT)
                UiArtDrawImage(hdr.frameId, { -5, -8, paint.width + 8, paint.height }, CR_PICK_TITLE_ART, { 256, 64 }, 0);
            break;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}

// A click on the panel opens its picker, as the picker takes the focus.
int CrPickBackgroundProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_MOUSE_DOWN:
            FrameSetFocus(FrameGetParent(hdr.frameId));
            return 1;
        case FRAME_MSG_PAINT: {
            const auto & paint = *(const FrameMsgPaint *) msg;
            if (paint.layerMask & CR_ART_LAYER_BIT)
                UiArtDrawFrame(hdr.frameId, paint.frameRect, CR_PICK_BACKGROUND_ART, { 128, 128 }, 0);
            break;
        }
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = { 13, 10, 11, 13 };
            return 0;
    }
    return FrameDefProc(hdr, msg, reply);
}
