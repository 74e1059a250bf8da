// The pet commander window and its layout; the behaviour buttons live in
// gmpetcommanderbtn.cpp.

#include "client/ui/game/gmpetcommander.h"

#include "base/rtl/log.h"
#include "client/char/chclihero.h"
#include "client/char/chcliquerysub.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/gmagentdoll.h"
#include "client/ui/game/gmagentstatus.h"
#include "client/ui/game/gmeffect.h"
#include "client/ui/game/gmtext.h"
#include "client/ui/game/gmviewmsg.h"
#include "engine/text/text.h"

#include <algorithm>

namespace {

constexpr uint32_t PET_STYLE_BUTTON         = 0x100;
constexpr uint32_t PET_STYLE_DOLL           = 0x2000;
constexpr uint32_t PET_STYLE_EFFECTS        = 0x4100;
constexpr uint32_t PET_STYLE_STATUS         = 0xa0100;
constexpr uint32_t PET_STYLE_EFFECTS_BOTTOM = 0x6100;

constexpr unsigned PET_TEXT_TITLE      = 63271;
constexpr unsigned PET_TEXT_NO_PET     = 704;
constexpr float    PET_EDGE_GAP        = 3;
constexpr float    PET_ROW_GAP         = 2;
constexpr float    PET_BUTTON_SHORTER  = 20;
constexpr float    PET_EFFECTS_SIDE    = 26;
constexpr float    PET_EFFECTS_DROP    = 9;
constexpr float    PET_EFFECTS_GAP     = 3;
constexpr uint32_t PET_PLACE_ROW       = FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_W;

const uint32_t s_petCommanderMsgs[] = { UI_MSG_PET_RENAMED, UI_MSG_PET_REMOVED, UI_MSG_PET_AI_MODE_SET, UI_MSG_PET_STATE_AGENT_SET,
                               UI_MSG_PET_COMMANDER_QUERY };

class PetCommander final : public UiCtlInstance {
public:
    // Closes a window whose pet had no record.
    static int Proc (const FrameMsgHdr & hdr, void * msg, void * reply) {
        if (hdr.msgId == FRAME_MSG_CREATED && hdr.param && *hdr.param &&
            !static_cast<PetCommander *>(UiCtlInstance::Ptr(hdr))->HasPet()) {
            FrameDestroy(hdr.frameId);
            return 1;
        }
        return UiCtlInstanceProc<PetCommander>(hdr, msg, reply);
    }

    void OnCreate (void * msg) override;
    void OnCloseQuery (void * reply) override;
    void OnResize (void * msg) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    SetTitle ();
    bool    HasPet () const { return m_pet != 0; }
    void    RedrawButtons () const {
        for (FrameChildCode mode = 0; mode < CHAR_AI_MODES; ++mode)
            FrameInvalidate(Child(mode));
    }

    uint32_t m_pet    = 0;
    int32_t  m_mode   = -1;
    uint32_t m_target = 0;
};

void PetCommander::OnCreate (void * msg) {
    const uint32_t * pet = *(const uint32_t * const *) msg;
    // The player's key for a commander opens it with no pet named: it shows
    // itself empty.
    if (!pet) {
        LogPrintf(LOG_ERROR, "Pet commander: opened without a pet\n");
        return;
    }
    // The record comes from the server and may be gone by now: the window
    // then closes once it is created.
    CharPet record;
    if (!CharCliGetPetInfo(*pet, &record)) {
        LogPrintf(LOG_ERROR, "Pet commander: pet %u has no record: closed\n", *pet);
        return;
    }
    m_pet  = *pet;
    m_mode = (int32_t) record.aiMode;
    for (uintptr_t mode = 0; mode < CHAR_AI_MODES; ++mode)
        FrameCreate(m_frameId, PET_STYLE_BUTTON, (FrameChildCode) mode, PetModeBtnProc, FrameMsgFromValue(mode), nullptr);
    const FrameId           doll   = FrameCreate(m_frameId, PET_STYLE_DOLL, PET_COMMANDER_CHILD_DOLL, GmAgentDollProc, nullptr,
                                                 nullptr);
    const GmAgentDollCamera camera = { { 0, 0 }, 14 };
    const GmAgentDollView   view   = { 3, 1 };
    FrameSendMsg(doll, GM_AGENT_DOLL_MSG_SET_CAMERA, (void *) &camera, nullptr);
    FrameSendMsg(doll, GM_AGENT_DOLL_MSG_SET_AGENT, &m_pet, nullptr);
    FrameSendMsg(doll, GM_AGENT_DOLL_MSG_SET_VIEW, (void *) &view, nullptr);
    FrameCreate(m_frameId, PET_STYLE_EFFECTS, PET_COMMANDER_CHILD_EFFECTS, GmEffectProc, nullptr, nullptr);
    FrameCreate(m_frameId, PET_STYLE_STATUS, PET_COMMANDER_CHILD_STATUS, GmAgentStatusProc, nullptr, nullptr);
    FrameCreate(m_frameId, PET_STYLE_EFFECTS_BOTTOM, PET_COMMANDER_CHILD_EFFECTS_BOTTOM, GmEffectProc, nullptr, nullptr);
    FrameSendMsg(Child(PET_COMMANDER_CHILD_STATUS), GM_AGENT_STATUS_MSG_SET_AGENT, &m_pet, nullptr);
    // Set once: a new icon size lays the monitor out again, which asks for
    // this window's layout.
    for (FrameChildCode code : { PET_COMMANDER_CHILD_EFFECTS, PET_COMMANDER_CHILD_EFFECTS_BOTTOM }) {
        FrameSendMsg(Child(code), GM_EFFECT_MSG_SET_AGENT, &m_pet, nullptr);
        FrameSendMsg(Child(code), GM_EFFECT_MSG_SET_ICON_SIZE, (void *) &PET_EFFECTS_SIDE, nullptr);
    }
    SetTitle();
    for (uint32_t msgId : s_petCommanderMsgs)
        FrameRegisterMsg(m_frameId, msgId);
    FrameBroadcastMsg(UI_MSG_PET_COMMANDER_OPENED, &m_pet, nullptr);
}

void PetCommander::SetTitle () {
    FrameSetTitle(m_frameId, PetCommanderTitle(m_pet));
}

// The party's team entries uncheck their pet buttons.
void PetCommander::OnCloseQuery (void *) {
    FrameBroadcastMsg(UI_MSG_PET_COMMANDER_CLOSED, &m_pet, nullptr);
}

void PetCommander::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode >= CHAR_AI_MODES)
        return;
    uint32_t * answer = (uint32_t *) note.param;
    switch (note.notifyId) {
        case PET_COMMANDER_NOTIFY_PET:    *answer = m_pet; break;
        case PET_COMMANDER_NOTIFY_MODE:   *answer = m_target && note.value ? 0 : (uint32_t) m_mode; break;
        case PET_COMMANDER_NOTIFY_TARGET: *answer = m_target; break;
        case PET_COMMANDER_NOTIFY_SET_TARGET: m_target = (uint32_t) note.value; break;
    }
}

bool PetCommander::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    *result = 1;
    switch (hdr.msgId) {
        case PET_COMMANDER_MSG_GET_PET:
            *(uint32_t *) reply = m_pet;
            return true;
        case UI_MSG_PET_REMOVED:
            if ((uint32_t) FrameMsgValue(msg) == m_pet)
                FrameDestroy(m_frameId);
            return true;
        case UI_MSG_PET_AI_MODE_SET: {
            const auto & changed = *(const UiMsgPetAdded *) msg;
            if (changed.agent != m_pet)
                return true;
            // A target keeps the attack shown until it is cleared.
            if (!m_target)
                m_mode = (int32_t) changed.aiMode;
            RedrawButtons();
        } return true;
        case UI_MSG_PET_STATE_AGENT_SET: {
            const auto & changed = *(const UiMsgPetStateAgentSet *) msg;
            if (changed.agent != m_pet)
                return true;
            m_target = changed.stateAgent;
            RedrawButtons();
        } return true;
        case UI_MSG_PET_RENAMED:
            if ((uint32_t) FrameMsgValue(msg) == m_pet)
                SetTitle();
            return true;
        case UI_MSG_PET_COMMANDER_QUERY: {
            auto & query = *(UiMsgCommanderQuery *) msg;
            if (query.agent == m_pet)
                query.answer = 1;
        } return true;
    }
    *result = 0;
    return false;
}

// The doll at the left as tall as the window, the buttons beside it, the
// status bar under them; the effects monitors hang above the window.
void PetCommander::OnResize (void * msg) {
    const FrameMsgRectChanged & changed = *(const FrameMsgRectChanged *) msg;
    const MathVec2              size    = changed.clientSize;
    MathRect                    margins = { 0, 0, size.x, size.y };
    FrameMarginsShrink(PET_EDGE_GAP, FRAME_EDGE_LEFT, &margins);
    const float        height = std::max(0.0f, margins.y1 - margins.y0);
    FrameMarginsParams square = { FrameMarginsParams::WIDTH_GIVEN | FrameMarginsParams::HEIGHT_GIVEN, height, height };
    FramePlaceInMargins(Child(PET_COMMANDER_CHILD_DOLL), PET_PLACE_ROW, &margins, &square);
    FrameMarginsShrink(PET_ROW_GAP, FRAME_EDGE_BOTTOM | FRAME_EDGE_TOP, &margins);
    const float side = std::max(0.0f, margins.y1 - margins.y0 - PET_BUTTON_SHORTER);
    MathRect    row  = margins;
    for (FrameChildCode mode = 0; mode < CHAR_AI_MODES; ++mode) {
        FrameMarginsParams button = { FrameMarginsParams::WIDTH_GIVEN | FrameMarginsParams::HEIGHT_GIVEN, side, side };
        FramePlaceInMargins(Child(mode), PET_PLACE_ROW, &row, &button);
    }
    FrameMarginsShrink(side + PET_ROW_GAP, FRAME_EDGE_TOP, &margins);
    FramePlaceInMargins(Child(PET_COMMANDER_CHILD_STATUS), FRAME_PLACE_TOP | FRAME_PLACE_FILL_H, &margins, nullptr);

    const FrameId bottom  = Child(PET_COMMANDER_CHILD_EFFECTS_BOTTOM);
    const FrameId effects = Child(PET_COMMANDER_CHILD_EFFECTS);
    const float bottomHeight = FrameMeasure(bottom, { size.x, 0 }).y;
    const float bottomTop    = -PET_EFFECTS_DROP - bottomHeight;
    FrameSetRect(bottom, { 0, bottomTop }, { size.x, bottomHeight });
    const float effectsHeight = FrameMeasure(effects, { size.x, 0 }).y;
    FrameSetRect(effects, { 0, bottomTop - PET_EFFECTS_GAP - effectsHeight }, { size.x, effectsHeight });
}

} // namespace

// The team number comes from the party's team entries.
CodedText PetCommanderTitle (uint32_t pet) {
    UiMsgCommanderQuery number = { pet, 0 };
    FrameBroadcastMsg(UI_MSG_PET_NUMBER_QUERY, &number, nullptr);
    CharPet            record;
    const std::wstring name = CharCliGetPetInfo(pet, &record) ? GmTextFromServer(record.name, "Pet commander title")
                                                              : TextEncode(PET_TEXT_NO_PET);
    return TextEncodeParams(PET_TEXT_TITLE,
                            { { TEXT_PARAM_NUMBER_FIRST, number.answer }, { TEXT_PARAM_CODED_FIRST, name.c_str() } });
}

int PetCommanderProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return PetCommander::Proc(hdr, msg, reply);
}
