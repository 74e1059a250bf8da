// The hero commander window and its layout; the buttons live in
// gmagentcommanderbtn.cpp.

#include "client/ui/game/gmagentcommander.h"

#include "base/rtl/log.h"
#include "client/char/charagent.h"
#include "client/char/chcliquerysub.h"
#include "client/char/chcliui.h"
#include "client/mission/mscli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/gmagentdoll.h"
#include "client/ui/game/gmagentstatus.h"
#include "client/ui/game/gmcontext.h"
#include "client/ui/game/gmeffect.h"
#include "client/ui/game/gmprof.h"
#include "client/ui/game/gmtext.h"
#include "client/ui/game/gmskillbar.h"
#include "client/ui/game/gmviewmsg.h"
#include "engine/agent/agdef.h"
#include "engine/frame/frinput.h"

#include <algorithm>
#include <string>

namespace {

constexpr unsigned AGENT_COMMANDER_TEXT_HERO  = 50497;
constexpr unsigned AGENT_COMMANDER_TEXT_AGENT = 44155;

constexpr uint32_t STYLE_BUTTON         = 0x100;
constexpr uint32_t STYLE_DOLL           = 0x2000;
constexpr uint32_t STYLE_EFFECTS        = 0x4100;
constexpr uint32_t STYLE_EFFECTS_BOTTOM = 0x6100;
constexpr uint32_t STYLE_SKILL_BAR_GAME = 0x14100;
constexpr uint32_t STYLE_SKILL_BAR      = 0x16100;
constexpr uint32_t STYLE_HEALTH         = 0x90100;
constexpr uint32_t STYLE_ENERGY         = 0xa0100;

constexpr float TARGET_SIDE          = 32;
constexpr float ROW_GAP              = 2;
constexpr float EDGE_GAP             = 3;
constexpr float BUTTON_INSET         = 4;
constexpr float EFFECTS_BOTTOM_MAX   = 26;
constexpr float EFFECTS_BOTTOM_DROP  = 9;
constexpr float EFFECTS_GAP          = 3;

const uint32_t s_titleMsgs[] = { UI_MSG_AGENT_LEVEL_CHANGED, UI_MSG_AGENT_PROFESSIONS_CHANGED, UI_MSG_CHAR_RECORD_CHANGED,
                                 UI_MSG_HERO_COMMANDER_SLOT, UI_MSG_HERO_ENTRY_COMMAND };

class AgentCommander final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnCloseQuery (void * reply) override;
    void OnResize (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    SetAgent (uint32_t agent);
    void    SetTitle () { FrameSetTitle(m_frameId, AgentCommanderTitle(m_agent)); }

    uint32_t m_agent          = 0;
    float    m_iconSize       = 0;
    float    m_bottomIconSize = 0;
};

void AgentCommander::OnCreate (void *) {
    for (uint32_t mode = 0; mode < CHAR_AI_MODES; ++mode) {
        const FrameId button = FrameCreate(m_frameId, STYLE_BUTTON, mode, AgentCommanderAiModeBtnProc, nullptr, nullptr);
        FrameSendMsg(button, AGENT_COMMANDER_MSG_SET_MODE, &mode, nullptr);
    }
    const FrameId doll = FrameCreate(m_frameId, STYLE_DOLL, AGENT_COMMANDER_CHILD_DOLL, GmAgentDollProc, nullptr, nullptr);
    const GmAgentDollCamera camera = { { 0, 0 }, 14 };
    FrameSendMsg(doll, GM_AGENT_DOLL_MSG_SET_CAMERA, (void *) &camera, nullptr);
    FrameCreate(m_frameId, STYLE_EFFECTS, AGENT_COMMANDER_CHILD_EFFECTS, GmEffectProc, nullptr, nullptr);
    const bool inGame = MissionCliGetMap() == MISSION_MAP_GAME;
    FrameCreate(m_frameId, inGame ? STYLE_SKILL_BAR_GAME : STYLE_SKILL_BAR, AGENT_COMMANDER_CHILD_SKILL_BAR, GmSkillBarProc,
                nullptr, nullptr);
    FrameCreate(m_frameId, STYLE_HEALTH, AGENT_COMMANDER_CHILD_HEALTH, GmAgentStatusProc, nullptr, nullptr);
    FrameCreate(m_frameId, STYLE_ENERGY, AGENT_COMMANDER_CHILD_ENERGY, GmAgentStatusProc, nullptr, nullptr);
    FrameCreate(m_frameId, STYLE_BUTTON, AGENT_COMMANDER_CHILD_TARGET, AgentCommanderTargetBtnProc, nullptr, nullptr);
    FrameCreate(m_frameId, STYLE_EFFECTS_BOTTOM, AGENT_COMMANDER_CHILD_EFFECTS_BOTTOM, GmEffectProc, nullptr, nullptr);
    for (uint32_t msgId : s_titleMsgs)
        FrameRegisterMsg(m_frameId, msgId);
}

void AgentCommander::SetAgent (uint32_t agent) {
    if (agent == m_agent)
        return;
    m_agent = agent;
    SetTitle();
    const FrameChildCode followers[] = { AGENT_COMMANDER_CHILD_EFFECTS, AGENT_COMMANDER_CHILD_HEALTH,
                                         AGENT_COMMANDER_CHILD_ENERGY,  AGENT_COMMANDER_CHILD_EFFECTS_BOTTOM,
                                         AGENT_COMMANDER_CHILD_TARGET,  0, 1, 2 };
    for (FrameChildCode code : followers)
        FrameSendMsg(Child(code), AGENT_COMMANDER_MSG_SET_AGENT, &m_agent, nullptr);
    FrameSendMsg(Child(AGENT_COMMANDER_CHILD_SKILL_BAR), GM_SKILL_BAR_MSG_SET_AGENT, FrameMsgFromValue(m_agent), nullptr);
    const FrameId         doll = Child(AGENT_COMMANDER_CHILD_DOLL);
    const GmAgentDollView view = { 3, 1 };
    FrameSendMsg(doll, GM_AGENT_DOLL_MSG_SET_AGENT, &m_agent, nullptr);
    FrameSendMsg(doll, GM_AGENT_DOLL_MSG_SET_VIEW, (void *) &view, nullptr);
    FrameBroadcastMsg(UI_MSG_HERO_COMMANDER_OPENED, &m_agent, nullptr);
}

// The hero entries clear their commander buttons.
void AgentCommander::OnCloseQuery (void *) {
    FrameBroadcastMsg(UI_MSG_HERO_COMMANDER_CLOSED, &m_agent, nullptr);
    FrameNotify(m_frameId, FRAME_NOTIFY_EX, 0, nullptr);
}

bool AgentCommander::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    *result = 1;
    switch (hdr.msgId) {
        case AGENT_COMMANDER_MSG_SET_AGENT:
            SetAgent(*(const uint32_t *) msg);
            return true;
        case UI_MSG_HERO_ENTRY_COMMAND: {
            auto & query = *(UiMsgCommanderQuery *) msg;
            UI_ASSERT_NAMED(&query, "isOpen");
            if (query.agent == m_agent && m_agent)
                query.answer = 1;
        } return true;
        case UI_MSG_AGENT_LEVEL_CHANGED:
        case UI_MSG_AGENT_PROFESSIONS_CHANGED:
        case UI_MSG_CHAR_RECORD_CHANGED:
        case UI_MSG_HERO_COMMANDER_SLOT:
            if (m_agent && *(const uint32_t *) msg == m_agent)
                SetTitle();
            return true;
    }
    *result = 0;
    return false;
}

// The lower row (target button, skill bar), the doll at the upper left, the
// behaviour buttons from the right, the two bars in what is left; the
// effects monitors hang below the window.
void AgentCommander::OnResize (void * msg) {
    const FrameMsgRectChanged & changed = *(const FrameMsgRectChanged *) msg;
    MathRect margins = { 0, 0, changed.clientSize.x, changed.clientSize.y };

    FrameMarginsParams box = { FrameMarginsParams::WIDTH_GIVEN | FrameMarginsParams::HEIGHT_GIVEN, TARGET_SIDE, TARGET_SIDE };
    MathRect           row = margins;
    FramePlaceInMargins(Child(AGENT_COMMANDER_CHILD_TARGET), 0x85, &row, &box);
    FrameMarginsShrink(ROW_GAP, FRAME_EDGE_LEFT, &row);
    const FrameId      bar = Child(AGENT_COMMANDER_CHILD_SKILL_BAR);
    FrameMarginsParams barParams = {};
    FramePlaceInMargins(bar, 0x21, &row, &barParams);
    const float rowHeight = std::max(TARGET_SIDE, barParams.outHeight);
    FrameMarginsShrink(rowHeight + EDGE_GAP, FRAME_EDGE_BOTTOM, &margins);
    FrameMarginsShrink(EDGE_GAP, FRAME_EDGE_LEFT, &margins);

    const float        height = std::max(0.0f, margins.y1 - margins.y0);
    FrameMarginsParams square = { FrameMarginsParams::WIDTH_GIVEN | FrameMarginsParams::HEIGHT_GIVEN, height, height };
    FramePlaceInMargins(Child(AGENT_COMMANDER_CHILD_DOLL), 0x94, &margins, &square);
    FrameMarginsShrink(ROW_GAP, FRAME_EDGE_BOTTOM | FRAME_EDGE_TOP, &margins);

    const float side = std::max(0.0f, margins.y1 - margins.y0 - BUTTON_INSET);
    for (FrameChildCode code : { 2, 1, 0 }) {
        FrameMarginsParams button = { FrameMarginsParams::WIDTH_GIVEN | FrameMarginsParams::HEIGHT_GIVEN, side, side };
        FramePlaceInMargins(Child(code), 0x8a, &margins, &button);
    }
    FrameMarginsShrink(BUTTON_INSET, FRAME_EDGE_LEFT, &margins);
    FrameMarginsShrink(ROW_GAP, FRAME_EDGE_RIGHT, &margins);

    const float half  = (margins.y1 - margins.y0) / 2;
    MathRect    upper = { margins.x0, margins.y1 - half, margins.x1, margins.y1 };
    MathRect    lower = { margins.x0, margins.y0, margins.x1, margins.y0 + half };
    FramePlaceInMargins(Child(AGENT_COMMANDER_CHILD_ENERGY), FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V, &upper, nullptr);
    FramePlaceInMargins(Child(AGENT_COMMANDER_CHILD_HEALTH), FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V, &lower, nullptr);

    const float   bottomSize = std::min(rowHeight, EFFECTS_BOTTOM_MAX);
    const FrameId bottom     = Child(AGENT_COMMANDER_CHILD_EFFECTS_BOTTOM);
    const FrameId effects    = Child(AGENT_COMMANDER_CHILD_EFFECTS);
    // A new size lays the monitor out again, which asks for this layout.
    if (bottomSize != m_bottomIconSize || rowHeight != m_iconSize) {
        m_bottomIconSize = bottomSize;
        m_iconSize       = rowHeight;
        FrameSendMsg(bottom, GM_EFFECT_MSG_SET_ICON_SIZE, (void *) &bottomSize, nullptr);
        FrameSendMsg(effects, GM_EFFECT_MSG_SET_ICON_SIZE, (void *) &rowHeight, nullptr);
    }
    const float bottomTop = -EFFECTS_BOTTOM_DROP;
    FrameSetRect(bottom, { 0, bottomTop - bottomSize }, { changed.clientSize.x, bottomSize });
    const float effectsTop = bottomTop - bottomSize - EFFECTS_GAP;
    FrameSetRect(effects, { 0, effectsTop - rowHeight }, { changed.clientSize.x, rowHeight });
}

} // namespace

CodedText AgentCommanderTitle (uint32_t agent) {
    // A hero is activated before its agent may have arrived: until then it
    // has no profession. Copied: both texts come from the thread's rotating
    // buffers.
    unsigned           def        = 0;
    void *             object     = nullptr;
    const bool         known      = AgentGetDef(agent, &def, &object) && def == QV_AGENTDEF_CHAR;
    const std::wstring profession = known ? GmFormatAgentProfession(agent, true) : TextEncode(GM_TEXT_MISSING);
    const std::wstring name       = CharCliAgentGetName(agent);
    if (!CharCliGetHero(agent))
        return TextEncodeParams(AGENT_COMMANDER_TEXT_AGENT, { { 10, profession.c_str() }, { 11, name.c_str() } });
    const GmHeroCommander * commander = GmHeroCommanderFind(agent);
    UI_ASSERT_NAMED(commander, "commander");
    return TextEncodeParams(AGENT_COMMANDER_TEXT_HERO,
                            { { 1, commander->slot + 1 }, { 10, profession.c_str() }, { 11, name.c_str() } });
}

int AgentCommanderProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<AgentCommander>(hdr, msg, reply);
}
