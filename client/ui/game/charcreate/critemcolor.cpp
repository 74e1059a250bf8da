// The equipment colour page: a picker per visible equipment piece of the
// preview outfit. One piece is bright at a time, the one under the mouse
// (at first the head, or the torso of a profession without head colours);
// the others fade back.

#include "client/ui/game/charcreate/critemcolor.h"
#include "client/ui/game/charcreate/crappearance_local.h"
#include "client/ui/game/charcreate/crcontext.h"
#include "client/ui/game/charcreate/crpages.h"

#include "client/const/constaccount.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/uiapi.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

namespace {

const wchar_t * const CRCOLOR_PICKER_NAMES[CR_ITEM_COLOR_PICKERS] = { L"Head", L"Torso", L"Legs", L"Hands", L"Feet" };
const wchar_t * const CRCOLOR_LABEL_NAMES[CR_ITEM_COLOR_PICKERS]  = { L"HeadLabel", L"TorsoLabel", L"LegsLabel",
                                                                      L"HandsLabel", L"FeetLabel" };
const unsigned CRCOLOR_LABEL_TEXTS[CR_ITEM_COLOR_PICKERS] = { 385, 386, 387, 388, 389 };

constexpr unsigned CRCOLOR_TORSO_SLOT  = 1;
constexpr int      CRCOLOR_LABEL_FONT  = 8;
constexpr Argb     CRCOLOR_LABEL_COLOR = 0xffffeab8;
constexpr uint32_t CRCOLOR_SOUND       = 175330;
constexpr float    CRCOLOR_BRIGHT      = 1;
constexpr float    CRCOLOR_DIM         = 0.1f;
constexpr float    CRCOLOR_FADE_SECONDS = 0.25f;
constexpr uint32_t CRCOLOR_FADE_FLAGS  = 4;

class CCrItemColor : public UiCtlInstance {
public:
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnMouseOverChanged (const FrameMouseOverMsg & msg);

private:
    FrameId Picker (unsigned slot) const { return FrameGetChild(m_frameId, slot); }
    void    SetUpForProfession ();
    void    Brighten (unsigned slot);
    void    SendItemAndColor (unsigned slot);

    CharCreateContext * m_context = nullptr;
    unsigned            m_bright  = 0;
};

void CCrItemColor::OnCreate (void * msg) {
    m_context = (CharCreateContext *) *(void **) msg;
    for (unsigned slot = 0; slot < CR_ITEM_COLOR_PICKERS; ++slot) {
        FrameCreate(m_frameId, 0, slot, CrItemColorPickProc, FrameMsgFromValue(slot), CRCOLOR_PICKER_NAMES[slot]);
        // The labels wear the appearance pickers' title look.
        const FrameId label = FrameCreate(m_frameId, 0, slot + CR_ITEM_COLOR_LABEL_FIRST, CrPickTitleProc,
                                          (void *) TextEncode(CRCOLOR_LABEL_TEXTS[slot]), CRCOLOR_LABEL_NAMES[slot]);
        FrameSetTextStyle(label, CRCOLOR_LABEL_FONT);
        CtlTextSetColor(label, CRCOLOR_LABEL_COLOR);
        FrameSendMsg(Picker(slot), CR_ITEM_COLOR_PICK_MSG_SET_COLOR,
                     FrameMsgFromValue(m_context->GetSlotColor(slot)), nullptr);
        FrameSendMsg(Picker(slot), CR_ITEM_COLOR_PICK_MSG_SET_ITEM, FrameMsgFromValue(m_context->GetSlotItem(slot)),
                     nullptr);
    }
    SetUpForProfession();
    for (unsigned id : { (unsigned) UI_MSG_CHAR_CREATE_SEX, (unsigned) UI_MSG_CHAR_CREATE_SLOT,
                         (unsigned) UI_MSG_CHAR_CREATE_PROFESSION, (unsigned) FRAME_MSG_MOUSE_OVER_CHANGED })
        FrameRegisterMsg(m_frameId, id);
}

// The bright piece, the forms and the head picker's colour row follow the
// profession.
void CCrItemColor::SetUpForProfession () {
    const bool noHelmColor = CrItemColorHasNoHeadColor(m_context->GetProfession());
    m_bright = m_context->GetProfession() == 6 ? CRCOLOR_TORSO_SLOT : 0;
    for (unsigned slot = 0; slot < CR_ITEM_COLOR_PICKERS; ++slot) {
        const FrameId picker = Picker(slot);
        FrameFadeOpacity(picker, FrameGetOpacity(picker), slot == m_bright ? CRCOLOR_BRIGHT : CRCOLOR_DIM,
                         CRCOLOR_FADE_SECONDS, CRCOLOR_FADE_FLAGS);
        if (slot)
            FrameSetForm(picker, L"CharCreate-ItemColorPick");
        else
            FrameSetForm(picker, noHelmColor ? L"CharCreate-ItemColorNoHelmColor" : L"CharCreate-ItemColorPickHead");
    }
    FrameSetForm(m_frameId, noHelmColor ? L"CharCreate-ItemColorGroupNoHelmColor" : L"CharCreate-ItemColorGroup");
}

void CCrItemColor::Brighten (unsigned slot) {
    if (slot == m_bright)
        return;
    FrameFadeOpacity(Picker(m_bright), CRCOLOR_BRIGHT, CRCOLOR_DIM, CRCOLOR_FADE_SECONDS, CRCOLOR_FADE_FLAGS);
    FrameFadeOpacity(Picker(slot), CRCOLOR_DIM, CRCOLOR_BRIGHT, CRCOLOR_FADE_SECONDS, CRCOLOR_FADE_FLAGS);
    m_bright = slot;
}

void CCrItemColor::OnMouseOverChanged (const FrameMouseOverMsg & msg) {
    for (unsigned slot = 0; slot < CR_ITEM_COLOR_PICKERS; ++slot) {
        const FrameId picker = Picker(slot);
        if (msg.current && (msg.current == picker || FrameIsAncestor(picker, msg.current))) {
            Brighten(slot);
            return;
        }
    }
}

void CCrItemColor::SendItemAndColor (unsigned slot) {
    const FrameId picker = Picker(slot);
    FrameSendMsg(picker, CR_ITEM_COLOR_PICK_MSG_SET_ITEM, FrameMsgFromValue(m_context->GetSlotItem(slot)), nullptr);
    FrameSendMsg(picker, CR_ITEM_COLOR_PICK_MSG_SET_COLOR, FrameMsgFromValue(m_context->GetSlotColor(slot)), nullptr);
}

bool CCrItemColor::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    switch (hdr.msgId) {
        case UI_MSG_CHAR_CREATE_SEX:
            for (unsigned slot = 0; slot < CR_ITEM_COLOR_PICKERS; ++slot)
                FrameSendMsg(Picker(slot), CR_ITEM_COLOR_PICK_MSG_REDRAW, nullptr, nullptr);
            break;
        case UI_MSG_CHAR_CREATE_SLOT: {
            const unsigned slot = (unsigned) FrameMsgValue(msg);
            if (slot >= CR_ITEM_COLOR_PICKERS)
                break;
            SendItemAndColor(slot);
            FrameSendMsg(Picker(slot), CR_ITEM_COLOR_PICK_MSG_REDRAW, nullptr, nullptr);
            break;
        }
        case UI_MSG_CHAR_CREATE_PROFESSION:
            for (unsigned slot = 0; slot < CR_ITEM_COLOR_PICKERS; ++slot)
                if (m_context->GetSlotItem(slot))
                    SendItemAndColor(slot);
            SetUpForProfession();
            for (unsigned slot = 0; slot < CR_ITEM_COLOR_PICKERS; ++slot)
                FrameSendMsg(Picker(slot), CR_ITEM_COLOR_PICK_MSG_REDRAW, nullptr, nullptr);
            break;
        default: return false;
    }
    *result = 1;
    return true;
}

void CCrItemColor::OnChildNotify (void * msg) {
    const FrameNotifyMsg & notify = *(const FrameNotifyMsg *) msg;
    if (notify.childCode < 0 || (unsigned) notify.childCode >= CR_ITEM_COLOR_PICKERS)
        return;
    if (m_context->GetState() == CHAR_CREATE_STATE_BODY)
        UiPlaySound(UiArtName(CRCOLOR_SOUND), nullptr);
    if (notify.notifyId == CR_ITEM_COLOR_PICK_NOTIFY_SHOW_HEAD) {
        if (notify.value)
            m_context->SetOption(CHAR_CREATE_OPTION_SHOW_HEAD);
        else
            m_context->ClearOption(CHAR_CREATE_OPTION_SHOW_HEAD);
    }
    else if (notify.notifyId == CR_ITEM_COLOR_PICK_NOTIFY_COLOR) {
        const CrItemColorPicked & picked = *(const CrItemColorPicked *) notify.param;
        if (picked.index < CHAR_CREATE_ITEM_COLORS)
            m_context->SetSlotColor(picked.slot, ConstCharCreateGetItemColor(picked.index));
    }
}

} // namespace

int CrItemColorProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    // The mouse-over broadcast has no slot of its own in the instance table.
    if (hdr.msgId == FRAME_MSG_MOUSE_OVER_CHANGED && hdr.param && *hdr.param)
        static_cast<CCrItemColor *>(UiCtlInstance::Ptr(hdr))->OnMouseOverChanged(*(const FrameMouseOverMsg *) msg);
    return UiCtlInstanceProc<CCrItemColor>(hdr, msg, reply);
}
