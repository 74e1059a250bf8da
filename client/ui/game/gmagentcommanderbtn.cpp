// The hero commander's behaviour buttons and target button.

#include "client/ui/game/gmagentcommander.h"
#include "client/ui/game/gmcommanderlocal.h"

#include "client/char/charagent.h"
#include "client/char/charcli.h"
#include "client/char/chclihero.h"
#include "client/char/chclireq.h"
#include "client/char/chcliquerysub.h"
#include "client/char/chcliui.h"
#include "client/item/itcli.h"
#include "client/item/itemname.h"
#include "client/mission/mscli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/gmtext.h"
#include "engine/frame/frinput.h"
#include "client/present/av.h"

#include <string>

namespace {

constexpr uint32_t MODE_ART   = 265563;  // 128 x 64: unselected and selected by mode
constexpr uint32_t TARGET_ART = 265564;  // 128 x 32: none, set, disabled, bundle
constexpr float    IMAGE_SIDE = 32;

constexpr unsigned TEXT_MODE_FIRST       = 44156;
constexpr unsigned TEXT_TARGET_BUNDLE    = 57912;
constexpr unsigned TEXT_TARGET_OUTPOST   = 56288;
constexpr unsigned TEXT_TARGET_SET       = 56286;
constexpr unsigned TEXT_TARGET_SELECTION = 56285;
constexpr unsigned TEXT_TARGET_NONE      = 56287;
constexpr unsigned TEXT_NO_CHARACTER     = 704;
constexpr unsigned TEXT_MISSING          = 3;

CommanderImages s_modeImages;
CommanderImages s_targetImages;

uint32_t HeroTarget (uint32_t agent) {
    const CharHero * hero = CharCliGetHero(agent);
    return hero ? hero->stateAgent : 0;
}

class AiModeButton final : public UiCtlInstance {
public:
    void OnDraw (void * msg) override {
        s_modeImages.Draw(m_frameId, *(const FrameMsgDraw *) msg, AgentCommanderModeImage(m_agent, m_aiMode));
    }
    void OnMouseHover (void *) override { FrameInvalidate(m_frameId); }
    void OnMouseDown (void * msg) override {
        if (((const FrameMouseMsg *) msg)->button == 0 && CharCliGetHero(m_agent))
            CharCliSetAiMode(m_agent, m_aiMode);
    }
    void OnMeasure (void * msg) override { *((const FrameMsgMeasure *) msg)->answer = { IMAGE_SIDE, IMAGE_SIDE }; }
    void OnCreate (void *) override { FrameRegisterMsg(m_frameId, UI_MSG_HERO_AI_MODE_CHANGED); }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        *result = 1;
        switch (hdr.msgId) {
            case AGENT_COMMANDER_MSG_SET_AGENT:
                m_agent = *(const uint32_t *) msg;
                FrameInvalidate(m_frameId);
                return true;
            case AGENT_COMMANDER_MSG_SET_MODE:
                m_aiMode = *(const uint32_t *) msg;
                UI_ASSERT_NAMED(m_aiMode < CHAR_AI_MODES, "aiMode < CHAR_AI_MODES");
                GmTextSetTooltip(m_frameId, TextEncode(TEXT_MODE_FIRST + m_aiMode));
                return true;
            case UI_MSG_HERO_AI_MODE_CHANGED:
                if (((const CharHero *) msg)->agent == m_agent)
                    FrameInvalidate(m_frameId);
                return true;
        }
        *result = 0;
        return false;
    }

private:
    uint32_t m_agent  = 0;
    uint32_t m_aiMode = 0;
};

const uint32_t s_targetMsgs[] = { UI_MSG_AGENT_CHAR_CREATED, UI_MSG_TARGET_CHANGED, UI_MSG_BUNDLE_EQUIPPED,
                                  UI_MSG_BUNDLE_REMOVED, UI_MSG_HERO_STATE_CHANGED };

class TargetButton final : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        for (uint32_t msgId : s_targetMsgs)
            FrameRegisterMsg(m_frameId, msgId);
        Refresh();
    }
    void OnDraw (void * msg) override {
        s_targetImages.Draw(m_frameId, *(const FrameMsgDraw *) msg, AgentCommanderTargetImage(m_agent));
    }
    void OnMouseHover (void *) override { FrameInvalidate(m_frameId); }
    void OnMouseDown (void * msg) override;
    void OnMeasure (void * msg) override { *((const FrameMsgMeasure *) msg)->answer = { IMAGE_SIDE, IMAGE_SIDE }; }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result);

private:
    void Refresh () {
        FrameEnable(m_frameId, AgentCommanderTargetEnabled(m_agent));
        GmTextSetTooltip(m_frameId, AgentCommanderTargetTooltip(m_agent));
        FrameInvalidate(m_frameId);
    }

    uint32_t m_agent = 0;
};

void TargetButton::OnMouseDown (void * msg) {
    if (((const FrameMouseMsg *) msg)->button != 0)
        return;
    if (CharCliAgentGetBundleItem(m_agent)) {
        if (m_agent == CharCliAgentGetControlled())
            CharCliDropBundle();
        else if (CharCliGetHero(m_agent))
            CharCliCommandAgent(m_agent);
        return;
    }
    UI_ASSERT_NAMED(CharCliGetHero(m_agent), "hero");
    CharCliCommandAgentTarget(m_agent, HeroTarget(m_agent) ? 0 : AvSelectGetCurrent());
}

bool TargetButton::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    *result = 1;
    switch (hdr.msgId) {
        case AGENT_COMMANDER_MSG_SET_AGENT:
            m_agent = *(const uint32_t *) msg;
            Refresh();
            return true;
        case UI_MSG_AGENT_CHAR_CREATED:
            if (m_agent && (uint32_t) FrameMsgValue(msg) == HeroTarget(m_agent))
                Refresh();
            return true;
        case UI_MSG_TARGET_CHANGED:
            Refresh();
            return true;
        case UI_MSG_BUNDLE_EQUIPPED:
        case UI_MSG_BUNDLE_REMOVED:
            if (*(const uint32_t *) msg == m_agent)
                Refresh();
            return true;
        case UI_MSG_HERO_STATE_CHANGED:
            if (((const CharHero *) msg)->agent == m_agent)
                Refresh();
            return true;
    }
    *result = 0;
    return false;
}

} // namespace

unsigned AgentCommanderModeImage (uint32_t agent, unsigned mode) {
    UI_ASSERT_NAMED(mode < CHAR_AI_MODES, "No valid case for switch variable 'm_aiMode'");
    const CharHero * hero = CharCliGetHero(agent);
    return 2 * mode + (hero && hero->aiMode == mode ? 1 : 0);
}

bool AgentCommanderTargetEnabled (uint32_t agent) {
    if (!agent || MissionCliGetMap() != MISSION_MAP_GAME)
        return false;
    if (CharCliAgentGetBundleItem(agent))
        return true;
    return CharCliGetHero(agent) && (HeroTarget(agent) || CommanderSelectedFoe());
}

unsigned AgentCommanderTargetImage (uint32_t agent) {
    if (!AgentCommanderTargetEnabled(agent))
        return AGENT_COMMANDER_TARGET_DISABLED;
    if (CharCliAgentGetBundleItem(agent))
        return AGENT_COMMANDER_TARGET_BUNDLE;
    return HeroTarget(agent) ? AGENT_COMMANDER_TARGET_SET : AGENT_COMMANDER_TARGET_NONE;
}

CodedText AgentCommanderTargetTooltip (uint32_t agent) {
    if (!CharCliGetHero(agent))
        return nullptr;
    const CodedText    coded  = CharCliAgentGetName(agent);
    const std::wstring name   = coded ? coded : TextEncode(TEXT_NO_CHARACTER);
    const TextParam    named  = { 10, name.c_str() };
    if (const uint32_t bundle = CharCliAgentGetBundleItem(agent)) {
        // The bundle comes from the server: one the client lacks is named missing.
        const std::wstring item = ItemCliValidate(bundle) ? ItemCliGetName(bundle, 0, 0) : TextEncode(TEXT_MISSING);
        return TextEncodeParams(TEXT_TARGET_BUNDLE, { named, { 11, item.c_str() } });
    }
    if (MissionCliGetMap() != MISSION_MAP_GAME)
        return TextEncodeParams(TEXT_TARGET_OUTPOST, { named });
    if (const uint32_t target = HeroTarget(agent)) {
        const std::wstring targetName = CommanderCharacterName(target);
        return TextEncodeParams(TEXT_TARGET_SET, { named, { 11, targetName.c_str() } });
    }
    if (const uint32_t foe = CommanderSelectedFoe()) {
        const std::wstring foeName = CommanderCharacterName(foe);
        return TextEncodeParams(TEXT_TARGET_SELECTION, { named, { 11, foeName.c_str() } });
    }
    return TextEncodeParams(TEXT_TARGET_NONE, { named });
}

int AgentCommanderAiModeBtnProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CLASS_INIT)
        s_modeImages.Init(MODE_ART, { 128, 64 }, 6);
    else if (hdr.msgId == FRAME_MSG_CLASS_SHUTDOWN)
        s_modeImages.Shutdown();
    return UiCtlInstanceProc<AiModeButton>(hdr, msg, reply);
}

int AgentCommanderTargetBtnProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CLASS_INIT)
        s_targetImages.Init(TARGET_ART, { 128, 32 }, 4);
    else if (hdr.msgId == FRAME_MSG_CLASS_SHUTDOWN)
        s_targetImages.Shutdown();
    return UiCtlInstanceProc<TargetButton>(hdr, msg, reply);
}
