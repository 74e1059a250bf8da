#include "client/ui/game/gmagentdoll.h"

#include "client/char/charagent.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/gmdoll.h"
#include "engine/agent/agdef.h"

#include <algorithm>
#include <iterator>

namespace {

// Private: the agent shown.
constexpr unsigned GM_AGENT_DOLL_MSG_GET_AGENT = FRAME_MSG_PRIVATE_FIRST;

// What the doll shows of the agent.
struct GmAgentLook {
    uint32_t appearance = 0;
    uint32_t items[CPS_SLOTS] = {};

    bool operator== (const GmAgentLook & other) const {
        return appearance == other.appearance && std::equal(std::begin(items), std::end(items), other.items);
    }
};

// The agent as the map shows it: a player's appearance, from the agent's
// record when the server sent one, else from its class, in what the agent
// wears. Agents come from the server: one not known yet is shown bare.
GmAgentLook GmAgentDollLook (uint32_t agent) {
    GmAgentLook look;
    if (!agent)
        return look;
    if (CharCliAgentHasRecord(agent))
        look.appearance = CharCliAgentGetPlayerAppearance(agent);
    unsigned def    = 0;
    void *   object = nullptr;
    if (!AgentGetDef(agent, &def, &object) || def != QV_AGENTDEF_CHAR)
        return look;
    if (!look.appearance)
        look.appearance = CharCliAgentGetClassData(agent)->word[CHAR_CLASS_WORD_APPEARANCE];
    for (unsigned slot = 0; slot < CPS_SLOTS; ++slot)
        look.items[slot] = CharCliAgentGetEquippedItem(agent, slot);
    return look;
}

// The doll of an agent, dressed again whenever what it wears changes.
class GmAgentDoll : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = GmDollProc; }

    void OnCreate (void *) override { FrameRegisterMsg(m_frameId, FRAME_MSG_TICK); }

    void OnTick (void *) override {
        if (!(GmAgentDollLook(m_agent) == m_look))
            Show();
    }

    void Show () {
        m_look = GmAgentDollLook(m_agent);
        FrameSendMsg(m_frameId, GM_DOLL_MSG_SET_APPEARANCE, (void *) &m_look.appearance, nullptr);
        for (unsigned slot = 0; slot < CPS_SLOTS; ++slot) {
            const GmDollItem item = { m_look.items[slot], slot, 0 };
            FrameSendMsg(m_frameId, GM_DOLL_MSG_SET_ITEM, (void *) &item, nullptr);
        }
    }

    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
        *result = 1;
        switch (hdr.msgId) {
            case GM_AGENT_DOLL_MSG_SET_AGENT:
                m_agent = *(const uint32_t *) msg;
                Show();
                return true;
            case GM_AGENT_DOLL_MSG_SET_CAMERA: {
                const GmAgentDollCamera & camera = *(const GmAgentDollCamera *) msg;
                GmDollCamera              doll   = { camera.reserved[0], camera.reserved[1], camera.view };
                FrameSendMsg(m_frameId, GM_DOLL_MSG_SET_CAMERA, &doll, nullptr);
                return true;
            }
            case GM_AGENT_DOLL_MSG_SET_TABARD:
                FrameSendMsg(m_frameId, GM_DOLL_MSG_SET_CAPE, msg, nullptr);
                return true;
            case GM_AGENT_DOLL_MSG_SET_VIEW: {
                const GmAgentDollView & view = *(const GmAgentDollView *) msg;
                GmDollView              doll = { view.preset, view.flag };
                FrameSendMsg(m_frameId, GM_DOLL_MSG_SET_VIEW, &doll, nullptr);
                return true;
            }
            case GM_AGENT_DOLL_MSG_GET_AGENT:
                *(uint32_t *) reply = m_agent;
                return true;
        }
        return false;
    }

    uint32_t    m_agent = 0;
    GmAgentLook m_look;
};

} // namespace

int GmAgentDollProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<GmAgentDoll>(hdr, msg, reply);
}

uint32_t GmAgentDollGetAgent (FrameId frameId) {
    uint32_t agent = 0;
    FrameSendMsg(frameId, GM_AGENT_DOLL_MSG_GET_AGENT, nullptr, &agent);
    return agent;
}
