// The raise and lower buttons of an attribute row. Each asks the character
// client for the change, which shows it at once and broadcasts the new
// points and entry; those broadcasts update every button of the agent.

#include "client/ui/game/attrib/attrib_local.h"

#include "client/char/chcliattrib.h"
#include "client/char/chcliquery.h"
#include "client/const/constmission.h"
#include "client/mission/mscli.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

namespace {

constexpr uint32_t BTN_STYLES                   = 0x20080;
constexpr uint32_t BTN_NO_RAISE_OUTSIDE_OUTPOST = 0x40000;  // a mission flag
constexpr uint32_t BTN_ART                      = 109042;
constexpr int      BTN_ART_FORMAT               = 17;
constexpr uint32_t BTN_ART_LAYER_FLAGS          = 18;
constexpr unsigned BTN_ART_IMAGES               = 8;
constexpr float    BTN_SIDE                     = 32;
constexpr unsigned BTN_LABEL_LAYER              = 6;
constexpr uint32_t BTN_LABEL_LAYOUT             = 5;
constexpr uint32_t BTN_LABEL_EFFECT             = 0x40;
constexpr Argb     BTN_LABEL_DISABLED           = 0xFFA0A0A0;
constexpr Argb     BTN_LABEL_HOVER              = 0xFFFFF5DF;
constexpr uint32_t BTN_TIP_MODE                 = 5;
constexpr uint32_t BTN_DEC_TIP_STYLES           = 0x2000;
constexpr uint32_t BTN_INC_TIP_STYLES           = 0x4000;

enum : unsigned {
    BTN_STATE_NORMAL   = 0,
    BTN_STATE_HOVER    = 1,
    BTN_STATE_PUSHED   = 2,
    BTN_STATE_DISABLED = 3,
    BTN_STATES         = 4,
};

enum : uint32_t {
    BTN_KIND_DEC = 0,
    BTN_KIND_INC = 1,
};

HFrameImageList s_attribBtnImages;

class AttribBtn {
public:
    explicit AttribBtn (FrameId frameId) : m_frameId(frameId) {}
    virtual ~AttribBtn () = default;
    virtual void     Update ()     = 0;
    virtual uint32_t GetKind ()    = 0;
    virtual void     Activate ()   = 0;
    virtual void     SetTooltip () = 0;
    void Create (const AttribRowParam * param);
    bool Concerns (uint32_t agent) const { return agent == m_agent; }
    bool Concerns (uint32_t agent, uint32_t attribute) const { return agent == m_agent && attribute == m_attribute; }

protected:
    FrameId Button () const { return FrameGetChild(m_frameId, ATTRIB_PART_CHILD); }
    const AttribEntry * Entry () const { return CharCliGetAttrib(m_agent, m_attribute); }
    void Show (bool shown, bool enabled, uint32_t number) const;

    FrameId  m_frameId;
    uint32_t m_agent     = 0;
    uint32_t m_attribute = 0;
};

int AttribBtnLookProc (const FrameMsgHdr & hdr, void * msg, void * reply);

void AttribBtn::Create (const AttribRowParam * param) {
    UI_ASSERT_NAMED(param, "msg.createParam");
    m_agent     = param->agent;
    m_attribute = param->attribute;
    const FrameId button = FrameCreate(m_frameId, BTN_STYLES, ATTRIB_PART_CHILD, CtlBtnProc, nullptr, nullptr);
    FrameSetUserData(button, GetKind());
    FrameSubclass(button, AttribBtnLookProc, 0);
    Update();
    SetTooltip();
    FrameRegisterMsg(m_frameId, UI_MSG_ATTRIB_POINTS_CHANGED);
    FrameRegisterMsg(m_frameId, UI_MSG_ATTRIBS_CHANGED);
}

void AttribBtn::Show (bool shown, bool enabled, uint32_t number) const {
    FrameShow(m_frameId, shown);
    FrameEnable(Button(), enabled);
    CtlBtnSetText(Button(), TextEncodeParams(ATTRIB_TEXT_NUMBER, { { TEXT_PARAM_NUMBER_FIRST, number } }));
}

bool BtnInOutpost () {
    return MissionCliGetMap() == MISSION_MAP_OUTPOST;
}

class AttribBtnDec : public AttribBtn {
public:
    using AttribBtn::AttribBtn;
    void Update () override {
        const AttribEntry * entry = Entry();
        if (entry)
            Show(entry->baseValue != 0, BtnInOutpost() || MissionCliIsFlaggedInstance(), entry->refundPoints);
        else
            FrameShow(m_frameId, false);
    }
    uint32_t GetKind () override { return BTN_KIND_DEC; }
    void Activate () override { CharCliAttribDecrease(m_agent, m_attribute); }
    void SetTooltip () override {
        AttribSetTooltip(Button(), { m_agent, m_attribute }, BTN_DEC_TIP_STYLES, BTN_TIP_MODE, { -13, 0 });
    }
};

class AttribBtnInc : public AttribBtn {
public:
    using AttribBtn::AttribBtn;
    void Update () override {
        const AttribEntry * entry = Entry();
        if (!entry) {
            FrameShow(m_frameId, false);
            return;
        }
        const bool blocked = !BtnInOutpost() && MissionCliGetMissionId() < MISSIONS &&
                             (MissionCliGetMissionFlags() & BTN_NO_RAISE_OUTSIDE_OUTPOST);
        const bool covered = (uint32_t) CharCliGetAttribPointsAvail(m_agent) >= (uint32_t) entry->raiseCost;
        Show(entry->raiseCost != -1, covered && !blocked, (uint32_t) entry->raiseCost);
    }
    uint32_t GetKind () override { return BTN_KIND_INC; }
    void Activate () override { CharCliAttribIncrease(m_agent, m_attribute); }
    void SetTooltip () override {
        AttribSetTooltip(Button(), { m_agent, m_attribute }, BTN_INC_TIP_STYLES, BTN_TIP_MODE, { -46, 0 });
    }
};

int AttribBtnProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * obj = hdr.param ? (AttribBtn *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            UI_ASSERT_NAMED(obj, "obj");
            obj->Create((const AttribRowParam *) *(void **) msg);
            break;
        case FRAME_MSG_DESTROY:
            delete obj;
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_CHILD_NOTIFY: {
            const auto & notify = *(const FrameNotifyMsg *) msg;
            if (notify.childCode == ATTRIB_PART_CHILD && notify.notifyId == CTL_NOTIFY_CLICKED)
                obj->Activate();
            return 1;
        }
        case UI_MSG_ATTRIB_POINTS_CHANGED:
            if (obj->Concerns(((const UiMsgAttribPoints *) msg)->agent))
                obj->Update();
            return 1;
        case UI_MSG_ATTRIBS_CHANGED: {
            const auto & change = *(const UiMsgAttribsChanged *) msg;
            if (obj->Concerns(change.agent, change.entry->id))
                obj->Update();
            return 1;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}

MathRect BtnCentreRect (const MathRect & rect) {
    const float x = (rect.x0 + rect.x1 - BTN_SIDE) / 2, y = (rect.y0 + rect.y1 - BTN_SIDE) / 2;
    return { x, y, x + BTN_SIDE, y + BTN_SIDE };
}

bool BtnIsHot (FrameId button) {
    return FrameIsMouseOver(button) || FrameHasFocus(button);
}

unsigned BtnImageState (FrameId button) {
    return !FrameIsEnabled(button) ? BTN_STATE_DISABLED
           : CtlBtnIsPushed(button) ? BTN_STATE_PUSHED
           : BtnIsHot(button)          ? BTN_STATE_HOVER
                                    : BTN_STATE_NORMAL;
}

void BtnDrawLabel (FrameId button, const FrameMsgText & text) {
    const bool     enabled = FrameIsEnabled(button);
    const bool     inc     = FrameGetUserData(button) == BTN_KIND_INC;
    const Argb     color   = !enabled ? BTN_LABEL_DISABLED : BtnIsHot(button) ? BTN_LABEL_HOVER : ATTRIB_COLOR_NORMAL;
    float          dx      = FrameIsMouseOver(button) ? -1.0f : 0.0f;
    float          dy      = !inc ? -1.0f : CtlBtnIsPushed(button) ? -3.0f : -2.0f;
    if (!enabled) {
        dx -= 1;
        dy -= inc ? 1 : 0;
    }
    MathRect rect = BtnCentreRect(text.rect);
    rect          = { rect.x0 + dx, rect.y0 + dy, rect.x1 + dx, rect.y1 + dy };
    FrameDrawText(button, text.text, text.maxChars, rect, text.flags | BTN_LABEL_LAYOUT, FRAME_TEXT_STYLE_DEFAULT,
                  text.wordA | BTN_LABEL_EFFECT, color, text.params, nullptr, BTN_LABEL_LAYER);
}

// The look of the button: the picture by kind and state, the label over it.
int AttribBtnLookProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            s_attribBtnImages = FrameImageListCreateFromArt(BTN_ART_FORMAT, UI_ART_TEX_OP, BTN_ART_LAYER_FLAGS,
                                                      { 32, 32 }, { 128, 64 }, UiArtName(BTN_ART), BTN_ART_IMAGES);
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            HandleCloseSafe(s_attribBtnImages);
            s_attribBtnImages = nullptr;
            break;
        case FRAME_MSG_DRAW: {
            const auto & draw = *(const FrameMsgDraw *) msg;
            if (draw.element != CTL_BTN_ELEMENT_BACKGROUND)
                break;
            const unsigned image = (unsigned) FrameGetUserData(hdr.frameId) * BTN_STATES + BtnImageState(hdr.frameId);
            FrameDrawImage(hdr.frameId, BtnCentreRect(draw.rect), s_attribBtnImages, image, draw.layer, draw.out);
            return 1;
        }
        case CTL_BTN_MSG_DRAW_TEXT:
            BtnDrawLabel(hdr.frameId, *(const FrameMsgText *) msg);
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

template <class T>
int AttribBtnKindProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE)
        *hdr.param = new T(hdr.frameId);
    return AttribBtnProc(hdr, msg, reply);
}

} // namespace

int AttribBtnDecProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return AttribBtnKindProc<AttribBtnDec>(hdr, msg, reply);
}

int AttribBtnIncProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return AttribBtnKindProc<AttribBtnInc>(hdr, msg, reply);
}
