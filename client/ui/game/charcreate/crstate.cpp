// The state bar of character creation: a centred row of six labels, one
// per step; a click on any label jumps to that step. It also picks the
// pre-game scene's camera framing for the step: the orbit until the player
// has seen the appearance step, the character view after it.

#include "client/ui/game/charcreate/crlocal.h"

#include "base/rtl/error.h"
#include "base/rtl/handle.h"
#include "client/ui/uiart.h"
#include "client/ui/uipregame.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

namespace {

constexpr unsigned LAYOUT_TYPES          = 3;
constexpr unsigned CRSTATE_LAYOUT_BAR    = 1;
constexpr unsigned CRSTATE_LABELS        = CREATE_STATES;
constexpr uint32_t CRSTATE_LABEL_STYLE   = 0x100;
constexpr uint32_t CRSTATE_TEXT_STYLE    = 0x20300;
constexpr int      CRSTATE_LABEL_TEXT_STYLE = 8;
constexpr int      CRSTATE_TEXT_TEXT_STYLE  = 7;
constexpr FrameChildCode CRSTATE_CHILD_TEXT = 1;
constexpr float    CRSTATE_MARK_SIZE     = 32;
constexpr float    CRSTATE_TEXT_RISE     = 9;
constexpr float    CRSTATE_BAR_END       = 16;
constexpr unsigned CRSTATE_IMAGE_DONE    = 1;
constexpr unsigned CRSTATE_IMAGE_STEP    = 2;
constexpr uint32_t CRSTATE_ART_MARKS     = 144533;
constexpr uint32_t CRSTATE_ART_BAR       = 164424;
constexpr uint32_t CRSTATE_BAR_TEX_FLAGS = 48;
constexpr unsigned CRSTATE_BAR_TEX_OP    = 7;
constexpr uint32_t CRSTATE_BAR_MATERIAL  = 0x3e0;
constexpr float    CRSTATE_BAR_U_END     = 0.015625f;

enum : unsigned {
    CRSTATE_MSG_SET_CURRENT = FRAME_MSG_EX,  // value: the current state
};

const unsigned s_crStateTexts[CREATE_STATES] = { 348, 349, 351, 346, 347, 350 };

// The scene's camera framing of each step before and after the appearance
// step was seen.
const unsigned s_crStateViews[CREATE_STATES][2] = {
    { PREGAME_VIEW_ORBIT, PREGAME_VIEW_CHARACTER },   { PREGAME_VIEW_ORBIT, PREGAME_VIEW_CHARACTER },
    { PREGAME_VIEW_ORBIT, PREGAME_VIEW_CHARACTER },   { PREGAME_VIEW_CLOSE_UP, PREGAME_VIEW_CLOSE_UP },
    { PREGAME_VIEW_FULL_BODY, PREGAME_VIEW_FULL_BODY }, { PREGAME_VIEW_CHARACTER, PREGAME_VIEW_CHARACTER },
};

HFrameImageList s_crStateMarks;

struct CrStateLabelCreate {
    uint32_t position;
    uint32_t state;
    uint32_t layoutType;
};

// The current step's bar: two 16-unit ends of the texture's outer 1/64,
// the middle stretched.
void CrStateAddBar (FrameId frameId, const MathRect & rect) {
    const UiArtStrip look = { CRSTATE_ART_BAR, CRSTATE_BAR_TEX_FLAGS, CRSTATE_BAR_TEX_OP, 0, CRSTATE_BAR_MATERIAL,
                              0, 0, 0, 0, 0, 0, 0, 1, 0 };
    const float xs[4] = { rect.x0, rect.x0 + CRSTATE_BAR_END, rect.x1 - CRSTATE_BAR_END, rect.x1 };
    const float us[4] = { 0, CRSTATE_BAR_U_END, 1 - CRSTATE_BAR_U_END, 1 };
    UiArtAddColumns(frameId, look, xs, us, rect.y0, rect.y1, 0);
}

class CCrStateLabel : public UiCtlInstance {
public:
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        if (hdr.msgId != CRSTATE_MSG_SET_CURRENT)
            return false;
        m_current = (unsigned) FrameMsgValue(msg);
        FrameShow(Text(), m_current == m_state);
        FrameSizeChanged(m_frameId);
        FrameInvalidate(m_frameId);
        *result = 1;
        return true;
    }

    void OnCreate (void * msg) override {
        const CrStateLabelCreate & createParam = **(const CrStateLabelCreate **) msg;
        ASSERT(createParam.state < CREATE_STATES);
        ASSERT(createParam.layoutType < LAYOUT_TYPES);
        m_state      = createParam.state;
        m_layoutType = createParam.layoutType;
        const FrameId text = FrameCreate(m_frameId, CRSTATE_TEXT_STYLE, CRSTATE_CHILD_TEXT, CtlTextProc,
                                         (void *) TextEncode(s_crStateTexts[m_state]), nullptr);
        FrameSetTextStyle(text, CRSTATE_TEXT_TEXT_STYLE);
        FrameShow(text, false);
    }

    void OnMouseHover (void * msg) override { m_hover = FrameMsgValue(msg) != 0; }

    void OnNcDraw (void * msg) override {
        const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
        if (!(paint.layerMask & 1))
            return;
        if (m_current == m_state) {
            const float barWidth = TextWidth() + CRSTATE_BAR_END;
            const float x0       = (paint.width - barWidth) / 2;
            CrStateAddBar(m_frameId, { x0, 0, x0 + barWidth, paint.height });
            return;
        }
        const float    x    = (paint.width - CRSTATE_MARK_SIZE) / 2;
        const float    y    = (paint.height - CRSTATE_MARK_SIZE) / 2;
        const MathRect mark = { x, y, x + CRSTATE_MARK_SIZE, y + CRSTATE_MARK_SIZE };
        FrameDrawImage(m_frameId, mark, s_crStateMarks, CRSTATE_IMAGE_STEP, 0, nullptr);
        if (m_current < CREATE_STATES && m_state < m_current)
            FrameDrawImage(m_frameId, mark, s_crStateMarks, CRSTATE_IMAGE_DONE, 1, nullptr);
    }

    void OnResize (void * msg) override {
        const FrameMsgRectChanged & rect  = *(const FrameMsgRectChanged *) msg;
        const float                 width = TextWidth();
        const MathVec2              size  = FrameMeasure(Text(), { 0, 0 });
        FrameSetRect(Text(), { (rect.clientSize.x - width) / 2, (rect.clientSize.y - CRSTATE_MARK_SIZE) / 2 +
                                                                    CRSTATE_TEXT_RISE },
                     { width, size.y });
        FrameInvalidate(m_frameId);
    }

    void OnMeasure (void * msg) override {
        const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
        *measure.answer = { CRSTATE_MARK_SIZE + (m_current == m_state ? TextWidth() : 0), CRSTATE_MARK_SIZE };
    }

    unsigned State () const { return m_state; }

private:
    FrameId Text () const { return FrameGetChild(m_frameId, CRSTATE_CHILD_TEXT); }
    float   TextWidth () const { return FrameMeasure(Text(), { 0, 0 }).x; }

    unsigned m_current    = CHAR_CREATE_STATE_NONE;
    bool     m_hover      = false;
    unsigned m_layoutType = 0;
    unsigned m_state      = 0;
};

int CrStateLabelProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            ASSERT(!s_crStateMarks);
            s_crStateMarks = FrameImageListCreateFromArt(0, 0, 0, { 32, 32 }, { 64, 64 }, UiArtName(CRSTATE_ART_MARKS),
                                                         4);
            return 0;
        case FRAME_MSG_CLASS_SHUTDOWN:
            HandleCloseSafe(s_crStateMarks);
            s_crStateMarks = nullptr;
            return 0;
        default: return UiCtlInstanceProc<CCrStateLabel>(hdr, msg, reply);
    }
}

class CCrStateBar : public UiCtlInstance {
public:
    bool OnControlMsg (const FrameMsgHdr & hdr, void *, void *, int * result) {
        if (hdr.msgId != UI_MSG_CHAR_CREATE_STATE && hdr.msgId != UI_MSG_CHAR_CREATE_PROFESSION)
            return false;
        Update();
        *result = 0;
        return true;
    }

    void OnCreate (void * msg) override {
        m_context = *(CharCreateContext **) msg;
        ASSERT(m_context);
        for (unsigned position = 0; position < CRSTATE_LABELS; ++position) {
            CrStateLabelCreate create = { position, position, CRSTATE_LAYOUT_BAR };
            const FrameId      label  = FrameCreate(m_frameId, CRSTATE_LABEL_STYLE, position, CrStateLabelProc, &create,
                                                    nullptr);
            FrameSetTextStyle(label, CRSTATE_LABEL_TEXT_STYLE);
        }
        Update();
        FrameRegisterMsg(m_frameId, UI_MSG_CHAR_CREATE_STATE);
        FrameRegisterMsg(m_frameId, UI_MSG_CHAR_CREATE_PROFESSION);
        FrameSetLayer(m_frameId, 1);
    }

    void OnNcDraw (void * msg) override {
        const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
        UiArtDrawBanner(m_frameId, { paint.width, paint.height }, 0);
    }

    void OnChildNotify (void * msg) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        if (note.notifyId != FRAME_NOTIFY_CLICK || note.childCode < 0 || (unsigned) note.childCode >= CRSTATE_LABELS || !note.param)
            return;
        if (((const FrameMouseMsg *) note.param)->button != 0)
            return;
        m_context->SetState((unsigned) note.childCode);
        Update();
        CrPlayClick();
    }

    void OnResize (void * msg) override {
        const FrameMsgRectChanged & rect = *(const FrameMsgRectChanged *) msg;
        MathVec2 sizes[CRSTATE_LABELS];
        float    total = 0;
        for (unsigned i = 0; i < CRSTATE_LABELS; ++i) {
            sizes[i] = FrameMeasure(FrameGetChild(m_frameId, i), { 0, 0 });
            total += sizes[i].x;
        }
        float x = (rect.clientSize.x - total) / 2;
        for (unsigned i = 0; i < CRSTATE_LABELS; ++i) {
            FrameSetRect(FrameGetChild(m_frameId, i), { x, 0 }, sizes[i]);
            x += sizes[i].x;
        }
    }

private:
    void Update () {
        const unsigned state = m_context->GetState();
        if (state >= CREATE_STATES)
            return;
        for (unsigned i = 0; i < CRSTATE_LABELS; ++i)
            FrameSendMsg(FrameGetChild(m_frameId, i), CRSTATE_MSG_SET_CURRENT, FrameMsgFromValue(state), nullptr);
        FrameInvalidateLayout(m_frameId);
        if (state >= CHAR_CREATE_STATE_APPEARANCE)
            m_appearanceVisited = true;
        const unsigned view = s_crStateViews[state][m_appearanceVisited ? 1 : 0];
        FrameSendMsg(m_context->GetSceneFrame(), UI_PREGAME_MSG_SET_VIEW, FrameMsgFromValue(view), nullptr);
    }

    CharCreateContext * m_context           = nullptr;
    bool                m_appearanceVisited = false;
};

} // namespace

int CrStateProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CCrStateBar>(hdr, msg, reply);
}
