// The name page: a caption above the name creator, whose verdict the
// context keeps so that the create button follows it.

#include "client/ui/game/charcreate/crpages_local.h"

#include "client/ui/controls/uictlinstance.h"
#include "client/ui/uiapi.h"
#include "client/ui/uiart.h"
#include "client/ui/uinamecreator.h"
#include "engine/controls/ctldef.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

#include <algorithm>

namespace {

constexpr uint32_t CRNAME_CHILD_STYLE   = 0x300;
constexpr unsigned CRNAME_CAPTION_TEXT  = 359;
constexpr int      CRNAME_CAPTION_FONT  = 7;
constexpr Argb     CRNAME_CAPTION_COLOR = 0xffffeab8;
constexpr uint32_t CRNAME_CHANGED_SOUND = 175334;
constexpr float    CRNAME_GAP           = 4;

class CCrName : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = UiPanelProc; }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;

private:
    FrameId Creator () const { return FrameGetChild(m_frameId, CR_NAME_CHILD_CREATOR); }

    CharCreateContext * m_context = nullptr;
};

void CCrName::OnCreate (void * msg) {
    m_context = (CharCreateContext *) *(void **) msg;
    FrameSubclass(m_frameId, CtlDefProc, 0);
    const FrameId caption = FrameCreate(m_frameId, CRNAME_CHILD_STYLE, CR_NAME_CHILD_CAPTION, CtlTextProc,
                                        (void *) TextEncode(CRNAME_CAPTION_TEXT), nullptr);
    FrameSetTextStyle(caption, CRNAME_CAPTION_FONT);
    CtlTextSetColor(caption, CRNAME_CAPTION_COLOR);
    static const NameCreatorCreate s_crNameCreator = { NAME_CREATOR_CHARACTER };
    const FrameId creator = FrameCreate(m_frameId, CRNAME_CHILD_STYLE, CR_NAME_CHILD_CREATOR, UiNameCreatorProc,
                                        (void *) &s_crNameCreator, nullptr);
    FrameSetFocus(creator);
}

void CCrName::OnChildNotify (void * msg) {
    const FrameNotifyMsg & notify = *(const FrameNotifyMsg *) msg;
    if (notify.childCode != CR_NAME_CHILD_CREATOR || notify.notifyId != NAME_CREATOR_NOTIFY_CHECKED)
        return;
    UiPlaySound(UiArtName(CRNAME_CHANGED_SOUND), nullptr);
    uint32_t valid = 0;
    FrameSendMsg(Creator(), NAME_CREATOR_MSG_IS_NAME_VALID, nullptr, &valid);
    m_context->SetNameValid(valid != 0);
}

void CCrName::OnResize (void * msg) {
    const FrameMsgRectChanged & rect    = *(const FrameMsgRectChanged *) msg;
    MathRect                    margins = { 0, 0, rect.clientSize.x, rect.clientSize.y };
    FramePlaceInMargins(FrameGetChild(m_frameId, CR_NAME_CHILD_CAPTION),
                        FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_H, &margins, nullptr);
    FrameMarginsShrink(CRNAME_GAP, FRAME_EDGE_TOP, &margins);
    FramePlaceInMargins(Creator(), FRAME_PLACE_TOP | FRAME_PLACE_FILL_H | FRAME_PLACE_CONSUME_H, &margins, nullptr);
}

void CCrName::OnMeasure (void * msg) {
    const FrameMsgMeasure & measure   = *(const FrameMsgMeasure *) msg;
    const MathVec2          available = { measure.availableWidth, measure.availableHeight };
    const MathVec2 caption = FrameMeasure(FrameGetChild(m_frameId, CR_NAME_CHILD_CAPTION), available);
    const MathVec2 creator = FrameMeasure(Creator(), available);
    *measure.answer        = { std::max(caption.x, creator.x), caption.y + CRNAME_GAP + creator.y };
}

bool CCrName::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    if (hdr.msgId != CR_NAME_MSG_GET_NAME)
        return false;
    *result = FrameSendMsg(Creator(), NAME_CREATOR_MSG_GET_NAME, msg, reply);
    return true;
}

} // namespace

int CrNameProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CCrName>(hdr, msg, reply);
}
