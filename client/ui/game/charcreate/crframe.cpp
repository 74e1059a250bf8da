// The character creation frame: owns the context, lays out the pages of the
// current step, pumps the context's deferred requests once per frame and
// carries the create request through to the selection of the new character
// for play. A created character's summary comes from the server: one too
// large for the account's record is a failed creation, not a crash.

#include "client/ui/game/charcreate/charcreate.h"
#include "client/ui/game/charcreate/crlocal.h"

#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "client/char/charcli.h"
#include "client/char/chcliprof.h"
#include "client/item/itcli.h"
#include "client/mission/mscliserver.h"
#include "client/net/cli/gcapi.h"
#include "client/net/cli/gcauth.h"
#include "client/pref/pref.h"
#include "client/present/cps.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/dialog/dlgnetcancel.h"
#include "client/ui/uiapi.h"
#include "client/ui/uiart.h"
#include "client/ui/uierror.h"
#include "client/ui/uigame.h"
#include "client/ui/uiicon.h"
#include "client/ui/uipregame.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldef.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"

#include <cstring>

namespace {

enum : uint32_t {
    CRFRAME_FLAG_CANCELLED    = 0x1,
    CRFRAME_FLAG_WAITING_PLAY = 0x2,
};

constexpr unsigned CRFRAME_PREF_FLAG_PVP     = 14;
constexpr unsigned CRFRAME_PREF_STRING_ORDER = 1;
constexpr unsigned CRFRAME_PREF_STRING_NAME  = 2;
constexpr int32_t  CRFRAME_RESULT_CANCELLED  = 1;
constexpr int      CRFRAME_NO_LAYER          = 0;

struct CrRow {
    const wchar_t * name;
    FrameProc       proc;
    uint32_t        stateMask;
    int             layer;
    bool            focus;
    uint32_t        styles;
    unsigned        textId;  // buttons only
};

constexpr uint32_t CrStates (std::initializer_list<unsigned> states) {
    uint32_t mask = 0;
    for (unsigned state : states)
        mask |= 1u << state;
    return mask;
}

const CrRow s_crRows[CR_CHILD_ROWS] = {
    { L"Appearance", CrAppearanceProc, CrStates({ 3 }), CRFRAME_NO_LAYER, false, 0, 0 },
    { L"BodyScale", CrBodyScaleProc, CrStates({ 4 }), CRFRAME_NO_LAYER, false, 0, 0 },
    { L"CameraHelp", CrCameraHelpProc, CrStates({ 5 }), CRFRAME_NO_LAYER, false, 0, 0 },
    { L"Chapter", CrChapterProc, CrStates({ 0 }), CRFRAME_NO_LAYER, false, 0, 0 },
    { L"Doll", CrDollProc, CrStates({ 3, 4, 5 }), CRFRAME_NO_LAYER, false, 0, 0 },
    { L"ItemColor", CrItemColorProc, CrStates({ 4 }), CRFRAME_NO_LAYER, false, 0, 0 },
    { L"Name", CrNameProc, CrStates({ 5 }), CRFRAME_NO_LAYER, true, 0, 0 },
    { L"Profession", CrProfessionProc, CrStates({ 1 }), CRFRAME_NO_LAYER, false, 0, 0 },
    { L"Sex", CrSexProc, CrStates({ 2 }), CRFRAME_NO_LAYER, true, 0, 0 },
    { L"State", CrStateProc, CrStates({ 0, 1, 2, 3, 4, 5 }), CRFRAME_NO_LAYER, false, 0, 0 },
    { L"StateCancel", UiCtlBtnProc, CrStates({ 0 }), 2, false, 0x22000, 27 },
    { L"StateCreate", UiCtlBtnProc, CrStates({ 5 }), 2, false, 0x24000, 447 },
    { L"StateNext", UiCtlBtnProc, CrStates({ 0, 1, 2, 3, 4 }), 2, false, 0x24000, 28 },
    { L"StatePrev", UiCtlBtnProc, CrStates({ 1, 2, 3, 4, 5 }), 2, false, 0x22000, 27 },
    { L"StateTitle", UiCtlTitleTextProc, CrStates({ 0, 1, 2, 3, 4, 5 }), 1, false, 0x24000, 0 },
};

struct CrStateForm {
    const wchar_t * form;
    unsigned        titleTextId;
};

const CrStateForm s_crStateForms[CREATE_STATES] = {
    { L"CharCreate-StateChapterSelection", 362 },
    { L"CharCreate-StateProfession", 364 },
    { L"CharCreate-StateSex", 366 },
    { L"CharCreate-StateAppearance", 360 },
    { L"CharCreate-StateBody", 361 },
    { L"CharCreate-StateName", 365 },
};

class CCharCreateFrame : public UiCtlInstance {
public:
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

    void OnCreate (void * msg) override;
    void OnDestroy () override;
    void OnUpdate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnPostedEvent (void * msg) override;

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    LayOut ();
    FrameId CreateRow (FrameChildCode code);
    void    EnableControls (bool enable);
    void    StepState (int delta);
    void    ReadName ();
    void    RequestCreate ();
    void    OnCreated (const CrCreatedMsg & msg);
    void    OnCreateFailed (uint32_t code);
    void    OnPlayAnswer (const void * data, unsigned bytes);

    CharCreateContext * m_context         = nullptr;
    uint32_t            m_flags           = 0;
    bool                m_controlsEnabled = true;  // off while a create request is out
    uint32_t            m_id[4]   = {};
    wchar_t             m_name[CR_NAME_CHARS] = {};
    uint32_t            m_value        = 0;
    uint32_t            m_summaryBytes = 0;
    uint8_t             m_summary[NET_CHARACTER_SUMMARY_MAX] = {};
};

void CCharCreateFrame::OnCreate (void * msg) {
    const uint32_t * param = *(const uint32_t **) msg;
    ASSERT(param);
    m_context = new (MEM_ALLOC(sizeof(CharCreateContext))) CharCreateContext(param[1]);
    UiIconInitSkillOverlays();
    if (param[0]) {
        m_context->SetOption(CHAR_CREATE_OPTION_PVP);
        PrefSetFlag(CRFRAME_PREF_FLAG_PVP, 1);
    } else {
        m_context->ClearOption(CHAR_CREATE_OPTION_PVP);
        PrefSetFlag(CRFRAME_PREF_FLAG_PVP, 0);
    }
    m_context->SetState(CHAR_CREATE_STATE_CHAPTER);
    CreateRow(CR_CHILD_DOLL);
    LayOut();
    for (unsigned msgId : { (unsigned) UI_MSG_CHAR_CREATE_STATE, (unsigned) UI_MSG_CHAR_CREATE_CAN_CREATE,
                            (unsigned) FRAME_MSG_UPDATE,
                            (unsigned) UI_MSG_PROFESSION_CHANGED, (unsigned) UI_MSG_CHAR_CREATE_LIST_NEXT,
                            (unsigned) UI_MSG_CHAR_CREATE_PARAMS, (unsigned) UI_MSG_CHAR_CREATE_ITEM1,
                            (unsigned) UI_MSG_CHAR_CREATE_ITEM2, (unsigned) UI_MSG_CHAR_CREATE_ITEM3,
                            (unsigned) UI_MSG_CHAR_CREATE_ITEM4, (unsigned) UI_MSG_CHAR_CREATE_START,
                            (unsigned) UI_MSG_CHAR_CREATE_PREPARE })
        FrameRegisterMsg(m_frameId, msgId);
}

void CCharCreateFrame::OnDestroy () {
    CpsDestroy();
    UiIconDestroyAll();
    if (m_context) {
        m_context->~CharCreateContext();
        MemFree(m_context);
        m_context = nullptr;
    }
}

FrameId CCharCreateFrame::CreateRow (FrameChildCode code) {
    const CrRow & row   = s_crRows[code];
    const bool    page  = !row.textId && row.proc != UiCtlTitleTextProc;
    const FrameId child = FrameCreate(m_frameId, row.styles, code, row.proc, page ? m_context : nullptr, row.name);
    if (row.focus)
        FrameSubclass(child, CtlDefDlgProc, 0);
    if (row.layer != CRFRAME_NO_LAYER)
        FrameSetLayer(child, row.layer);
    if (row.textId)
        CtlBtnSetText(child, TextEncode(row.textId));
    if (code == CR_CHILD_CREATE)
        FrameEnable(child, m_context->CanCreate());
    return child;
}

void CCharCreateFrame::LayOut () {
    const unsigned state = m_context->GetState();
    if (state >= CREATE_STATES)
        return;
    for (FrameChildCode code = 0; code < CR_CHILD_ROWS; ++code) {
        const CrRow & row   = s_crRows[code];
        FrameId       child = Child(code);
        if (!(row.stateMask & (1u << state))) {
            if (child)
                FrameShow(child, false);
            continue;
        }
        if (child)
            FrameShow(child, true);
        else
            child = CreateRow(code);
        if (row.focus)
            FrameSetFocus(child);
        if (code == CR_CHILD_TITLE)
            CtlTextSetCodedText(child, TextEncode(s_crStateForms[state].titleTextId));
    }
    FrameSetForm(m_frameId, s_crStateForms[state].form);
}

void CCharCreateFrame::EnableControls (bool enable) {
    m_controlsEnabled = enable;
    for (FrameChildCode code = 0; code < CR_CHILD_ROWS; ++code)
        if (const FrameId child = Child(code))
            FrameEnable(child, code == CR_CHILD_CREATE ? enable && m_context->CanCreate() : enable);
}

void CCharCreateFrame::OnUpdate (void *) {
    m_context->Pump();
}

void CCharCreateFrame::StepState (int delta) {
    const unsigned state = m_context->GetState();
    if (state >= CREATE_STATES)
        return;
    if ((delta > 0 && state + 1 < CREATE_STATES) || (delta < 0 && state > 0))
        m_context->SetState(state + delta);
}

bool CCharCreateFrame::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    *result = 0;
    switch (hdr.msgId) {
        case UI_MSG_CHAR_CREATE_STATE: LayOut(); return true;
        case UI_MSG_CHAR_CREATE_CAN_CREATE:
            if (const FrameId create = Child(CR_CHILD_CREATE))
                FrameEnable(create, m_controlsEnabled && m_context->CanCreate());
            return true;
        case UI_MSG_PROFESSION_CHANGED: {
            const UiMsgProfessionChanged & change = *(const UiMsgProfessionChanged *) msg;
            if (change.agent && change.agent == CharCliAgentGetControlled())
                m_context->SetProfessionConfirmed(change.primary);
            return true;
        }
        case UI_MSG_CHAR_CREATE_ITEM1:
        case UI_MSG_CHAR_CREATE_ITEM4:
            m_context->OnItemRemoved(*(const uint32_t *) msg);
            m_context->OnItemAdded(*(const uint32_t *) msg);
            return true;
        case UI_MSG_CHAR_CREATE_ITEM2: m_context->OnItemAdded(*(const uint32_t *) msg); return true;
        case UI_MSG_CHAR_CREATE_ITEM3: m_context->OnItemRemoved(*(const uint32_t *) msg); return true;
        case UI_MSG_CHAR_CREATE_START:
            if (reply)
                *(uint32_t *) reply = (m_flags & CRFRAME_FLAG_CANCELLED) ? 1 : 0;
            return true;
        case UI_MSG_CHAR_CREATE_PREPARE:
            if (reply)
                *(uint32_t *) reply = (m_flags & CRFRAME_FLAG_WAITING_PLAY) ? 1 : 0;
            return true;
        case UI_MSG_CHAR_CREATE_PARAMS: OnCreated(*(const CrCreatedMsg *) msg); return true;
        case UI_MSG_CHAR_CREATE_LIST_NEXT: OnCreateFailed(*(const uint32_t *) msg); return true;
        default: return false;
    }
}

void CCharCreateFrame::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    switch (note.childCode) {
        case CR_CHILD_CHAPTER:
        case CR_CHILD_PROFESSION:
        case CR_CHILD_SEX:
        case CR_CHILD_NEXT:
            if (note.notifyId != CR_PAGE_NOTIFY_NEXT)
                return;
            CrPlayClick();
            StepState(1);
            return;
        case CR_CHILD_PREV:
            if (note.notifyId != FRAME_NOTIFY_EX)
                return;
            CrPlayClick();
            StepState(-1);
            return;
        case CR_CHILD_CANCEL:
            if (note.notifyId != FRAME_NOTIFY_EX)
                return;
            CrPlayClick();
            m_flags |= CRFRAME_FLAG_CANCELLED;
            FrameNotify(m_frameId, CHAR_CREATE_NOTIFY_BACK, 0, nullptr);
            return;
        case CR_CHILD_CREATE:
            if (note.notifyId != FRAME_NOTIFY_EX)
                return;
            ReadName();
            RequestCreate();
            return;
        case CR_CHILD_CREATE_ERROR:
            if (note.notifyId == UI_BOX_NOTIFY_OTHER)
                RequestCreate();
            else if (note.notifyId == UI_BOX_NOTIFY_ACCEPT)
                EnableControls(true);
            return;
        case CR_CHILD_PLAY_ERROR:
            if (note.notifyId == UI_BOX_NOTIFY_ACCEPT || note.notifyId == UI_BOX_NOTIFY_OTHER)
                FrameNotify(m_frameId, CHAR_CREATE_NOTIFY_LEAVE, 0, nullptr);
            return;
        default: return;
    }
}

// ---------------------------------------------------------------------------
// Create, play and their answers
// ---------------------------------------------------------------------------

void CCharCreateFrame::ReadName () {
    wchar_t name[CR_NAME_CHARS] = {};
    if (const FrameId page = Child(CR_CHILD_NAME))
        FrameSendMsg(page, CR_NAME_MSG_GET_NAME, (void *) (uintptr_t) CR_NAME_CHARS, name);
    name[CR_NAME_CHARS - 1] = 0;
    StrCopy(m_name, name, CR_NAME_CHARS);
}

void CCharCreateFrame::RequestCreate () {
    CrPlayClick();
    const uint32_t appearance = m_context->GetAppearance();
    EnableControls(false);
    uint32_t slot = UI_PREGAME_NONE;
    FrameSendMsg(m_context->GetSceneFrame(), UI_PREGAME_MSG_CREATION_SLOT, nullptr, &slot);
    // Without a slot the scene has no place for the character; a zero byte
    // would end the stored order.
    if (slot != UI_PREGAME_NONE && slot < 0xff) {
        wchar_t order[PREF_STRING_CHARS];
        CrInsertOrderByte(PrefGetString(CRFRAME_PREF_STRING_ORDER), m_name, (uint8_t) (slot + 1), order);
        PrefSetString(CRFRAME_PREF_STRING_ORDER, order);
    }
    CrSendCreate(m_name, appearance);
}

void CCharCreateFrame::OnCreated (const CrCreatedMsg & msg) {
    wchar_t name[CR_NAME_CHARS] = {};
    if (msg.name)
        StrCopy(name, msg.name, CR_NAME_CHARS);
    if (msg.summaryBytes > NET_CHARACTER_SUMMARY_MAX || (msg.summaryBytes && !msg.summary)) {
        LogPrintf(LOG_ERROR, "Character creation: a created character's summary of %u bytes refused",
                  msg.summaryBytes);
        OnCreateFailed(0);
        return;
    }
    PrefSetString(CRFRAME_PREF_STRING_NAME, name);
    EnableControls(false);
    m_context->SetCreated();
    if (!Child(CR_CHILD_WAIT))
        FrameCreate(m_frameId, 0, CR_CHILD_WAIT, DlgNetCancelProc, nullptr, nullptr);
    uint32_t state[2] = { 0, 0 };
    FrameBroadcastMsg(UI_MSG_SESSION_STATE_CHANGED, state, nullptr);
    memcpy(m_id, msg.id, sizeof(m_id));
    StrCopy(m_name, name, CR_NAME_CHARS);
    m_value        = msg.value;
    m_summaryBytes = msg.summaryBytes;
    if (msg.summaryBytes)
        memcpy(m_summary, msg.summary, msg.summaryBytes);
    FrameRegisterMsg(m_frameId, FRAME_MSG_POSTED_EVENT);
    GcApiSelectCharacter(m_name);
    m_flags |= CRFRAME_FLAG_WAITING_PLAY;
}

void CCharCreateFrame::OnCreateFailed (uint32_t code) {
    EnableControls(true);
    ReadName();
    UiErrorBoxCreateTyped(m_frameId, CR_CHILD_CREATE_ERROR, code, m_name);
}

void CCharCreateFrame::OnPostedEvent (void * msg) {
    const FrameMsgPostedEvent & posted = *(const FrameMsgPostedEvent *) msg;
    if (posted.code == NET_EVENT_CHARACTER_SELECTED)
        OnPlayAnswer(posted.data, posted.bytes);
}

void CCharCreateFrame::OnPlayAnswer (const void * data, unsigned bytes) {
    if (!(m_flags & CRFRAME_FLAG_WAITING_PLAY))
        return;
    if (!data || bytes != sizeof(GcSelectCharacterResult)) {
        LogPrintf(LOG_ERROR, "Character creation: a select result of %u bytes ignored", bytes);
        return;
    }
    const GcSelectCharacterResult & result = *(const GcSelectCharacterResult *) data;
    m_flags &= ~CRFRAME_FLAG_WAITING_PLAY;
    FrameUnregisterMsg(m_frameId, FRAME_MSG_POSTED_EVENT);
    if (const FrameId wait = Child(CR_CHILD_WAIT))
        FrameDestroy(wait);
    if (result.error == 0) {
        UiCharCreated created = {};
        for (unsigned i = 0; i < 16; ++i)
            created.characterId[i] = (uint8_t) (m_id[i / 4] >> (8 * (i % 4)));
        created.name         = m_name;
        created.map          = m_value;
        created.summaryBytes = m_summaryBytes;
        created.summary      = m_summary;
        FrameNotify(m_frameId, CHAR_CREATE_NOTIFY_CREATED, 0, &created);
    } else if (result.error == CRFRAME_RESULT_CANCELLED) {
        FrameNotify(m_frameId, CHAR_CREATE_NOTIFY_LEAVE, 0, nullptr);
    } else {
        UiErrorRecord error = {};
        error.code          = (uint32_t) result.error;
        UiErrorBoxCreate(m_frameId, CR_CHILD_PLAY_ERROR, NET_EVENT_CHARACTER_SELECTED, error);
    }
}

} // namespace

void CrPlayClick () {
    UiPlaySound(UiArtName(CR_SOUND_CLICK), nullptr);
}

void CrInsertOrderByte (const wchar_t stored[], const wchar_t name[], uint8_t byte, wchar_t out[]) {
    unsigned         position = 0;
    GcCharacterEntry entry;
    for (unsigned i = 0; GcApiGetCharacter(i, &entry); ++i)
        if (entry.status == 0 && StrCmp(entry.name, name, CR_NAME_CHARS) <= 0)
            ++position;
    const unsigned length = stored ? StrLen(stored) : 0;
    position              = position < length ? position : length;
    unsigned written      = 0;
    for (unsigned i = 0; i < length && written + 2 < PREF_STRING_CHARS; ++i) {
        if (i == position)
            out[written++] = byte;
        out[written++] = stored[i];
    }
    if (position >= length && written + 1 < PREF_STRING_CHARS)
        out[written++] = byte;
    out[written] = 0;
}

int CharCreateProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CCharCreateFrame>(hdr, msg, reply);
}
