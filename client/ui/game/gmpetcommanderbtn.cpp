// The pet commander's behaviour buttons: a click sets the pet's mode; the
// attack button also sets the selected foe as the pet's target, and clears
// it when clicked again on the same foe.

#include "client/ui/game/gmpetcommander.h"
#include "client/ui/game/gmcommanderlocal.h"

#include "client/char/chclihero.h"
#include "client/char/chclireq.h"
#include "client/char/chcliquerysub.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/gmtext.h"
#include "engine/frame/frinput.h"
#include "client/present/av.h"
#include "engine/text/text.h"

#include <string>

namespace {

constexpr uint32_t PET_MODE_ART   = 283999;  // 128 x 64: unselected and selected by mode
constexpr float    PET_IMAGE_SIDE = 32;
constexpr uint32_t PET_AI_MODE_ICONS[CHAR_AI_MODES] = { 0, 1, 2 };

constexpr unsigned PET_TEXT_MODE_FIRST       = 58774;
constexpr unsigned PET_TEXT_TARGET_SET       = 56286;
constexpr unsigned PET_TEXT_TARGET_SELECTION = 56285;
constexpr unsigned PET_TEXT_TARGET_NONE      = 56287;

CommanderImages s_petModeImages;

class PetModeButton final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnDraw (void * msg) override;
    void OnMouseHover (void *) override { FrameInvalidate(m_frameId); }
    void OnMouseDown (void * msg) override {
        if (((const FrameMouseMsg *) msg)->button == 0)
            Click();
    }
    void OnMeasure (void * msg) override { *((const FrameMsgMeasure *) msg)->answer = { PET_IMAGE_SIDE, PET_IMAGE_SIDE }; }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    uint32_t Ask (unsigned notifyId, uintptr_t value = 0) const {
        uint32_t answer = 0;
        FrameNotify(m_frameId, notifyId, value, &answer);
        return answer;
    }
    void Click ();
    void SetTooltip () const;

    uint32_t m_aiMode = 0;
};

void PetModeButton::OnCreate (void * msg) {
    m_aiMode = (uint32_t) FrameMsgValue(*(void **) msg);
    UI_ASSERT_NAMED(m_aiMode < CHAR_AI_MODES, "m_aiMode < CHAR_AI_MODES");
    SetTooltip();
    if (m_aiMode == CHAR_AI_MODE_AGGRESSIVE)
        FrameRegisterMsg(m_frameId, UI_MSG_TARGET_CHANGED);
}

void PetModeButton::OnDraw (void * msg) {
    const FrameMsgDraw & draw    = *(const FrameMsgDraw *) msg;
    const uint32_t petMode = Ask(PET_COMMANDER_NOTIFY_MODE, 1);
    UI_ASSERT_NAMED(petMode != CHAR_AI_MODES, "petAiMode != CHAR_AI_MODES");
    s_petModeImages.Draw(m_frameId, draw, 2 * PET_AI_MODE_ICONS[m_aiMode] + (petMode == m_aiMode ? 1 : 0));
    SetTooltip();
}

// The attack button on the pet's own target, or without a selection, only
// clears the target: the pet keeps its mode.
void PetModeButton::Click () {
    const uint32_t pet = Ask(PET_COMMANDER_NOTIFY_PET);
    if (!pet)
        return;
    uint32_t mode   = m_aiMode;
    uint32_t target = 0;
    if (m_aiMode == CHAR_AI_MODE_AGGRESSIVE) {
        target = AvSelectGetCurrent();
        if (!target || target == Ask(PET_COMMANDER_NOTIFY_TARGET)) {
            target = 0;
            mode   = Ask(PET_COMMANDER_NOTIFY_MODE, 0);
        }
    }
    FrameNotify(m_frameId, PET_COMMANDER_NOTIFY_SET_TARGET, target, nullptr);
    CharCliCommandAgentTarget(pet, target);
    CharCliSetAiMode(pet, mode);
}

void PetModeButton::SetTooltip () const {
    const uint32_t pet = Ask(PET_COMMANDER_NOTIFY_PET);
    CharPet        record;
    if (m_aiMode != CHAR_AI_MODE_AGGRESSIVE || (pet && !CharCliGetPetInfo(pet, &record))) {
        GmTextSetTooltip(m_frameId, TextEncode(PET_TEXT_MODE_FIRST + m_aiMode));
        return;
    }
    if (!pet) {
        GmTextSetTooltip(m_frameId, nullptr);
        return;
    }
    const std::wstring name  = CommanderCharacterName(pet);
    const TextParam    named = { TEXT_PARAM_CODED_FIRST, name.c_str() };
    if (record.stateAgent) {
        const std::wstring target = CommanderCharacterName(record.stateAgent);
        GmTextSetTooltip(m_frameId, TextEncodeParams(PET_TEXT_TARGET_SET, { named, { 11, target.c_str() } }));
    } else if (const uint32_t foe = CommanderSelectedFoe()) {
        const std::wstring foeName = CommanderCharacterName(foe);
        GmTextSetTooltip(m_frameId, TextEncodeParams(PET_TEXT_TARGET_SELECTION, { named, { 11, foeName.c_str() } }));
    } else {
        GmTextSetTooltip(m_frameId, TextEncodeParams(PET_TEXT_TARGET_NONE, { named }));
    }
}

bool PetModeButton::OnControlMsg (const FrameMsgHdr & hdr, void *, void *, int * result) {
    *result = 1;
    switch (hdr.msgId) {
        case PET_MODE_BTN_MSG_CLICK:
            Click();
            return true;
        case UI_MSG_TARGET_CHANGED: {
            UI_ASSERT_NAMED(m_aiMode == CHAR_AI_MODE_AGGRESSIVE, "m_aiMode == CHAR_AI_MODE_AGGRESSIVE");
            CharPet record;
            const bool pet = CharCliGetPetInfo(Ask(PET_COMMANDER_NOTIFY_PET), &record);
            FrameEnable(m_frameId, (pet && record.stateAgent) || CommanderSelectedFoe());
            SetTooltip();
            FrameInvalidate(m_frameId);
        } return true;
    }
    *result = 0;
    return false;
}

} // namespace

int PetModeBtnProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CLASS_INIT)
        s_petModeImages.Init(PET_MODE_ART, { 128, 64 }, 6);
    else if (hdr.msgId == FRAME_MSG_CLASS_SHUTDOWN)
        s_petModeImages.Shutdown();
    return UiCtlInstanceProc<PetModeButton>(hdr, msg, reply);
}
