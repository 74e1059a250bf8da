#include "client/ui/game/gmagentdoll.h"

#include "client/char/charagent.h"
#include "client/ui/game/gmdoll.h"

namespace {

// Private: the agent in the class's own slot.
constexpr unsigned GM_AGENT_DOLL_MSG_GET_AGENT = FRAME_MSG_PRIVATE_FIRST;

// Agents come from the server: one without a record yet is shown bare.
void GmAgentDollShow (FrameId frameId, uint32_t agent) {
    const uint32_t appearance = agent && CharCliAgentHasRecord(agent) ? CharCliAgentGetPlayerAppearance(agent) : 0;
    FrameSendMsg(frameId, GM_DOLL_MSG_SET_APPEARANCE, (void *) &appearance, nullptr);
}

} // namespace

int GmAgentDollProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = GmDollProc;
            break;
        case GM_AGENT_DOLL_MSG_SET_AGENT: {
            const uint32_t agent = *(const uint32_t *) msg;
            *hdr.param           = (void *) (uintptr_t) agent;
            GmAgentDollShow(hdr.frameId, agent);
            return 1;
        }
        case GM_AGENT_DOLL_MSG_SET_CAMERA: {
            const GmAgentDollCamera & camera = *(const GmAgentDollCamera *) msg;
            GmDollCamera              doll   = { camera.reserved[0], camera.reserved[1], camera.view };
            FrameSendMsg(hdr.frameId, GM_DOLL_MSG_SET_CAMERA, &doll, nullptr);
            return 1;
        }
        case GM_AGENT_DOLL_MSG_SET_TABARD:
            FrameSendMsg(hdr.frameId, GM_DOLL_MSG_SET_CAPE, msg, nullptr);
            return 1;
        case GM_AGENT_DOLL_MSG_SET_VIEW: {
            const GmAgentDollView & view = *(const GmAgentDollView *) msg;
            GmDollView              doll = { view.preset, view.flag };
            FrameSendMsg(hdr.frameId, GM_DOLL_MSG_SET_VIEW, &doll, nullptr);
            return 1;
        }
        case GM_AGENT_DOLL_MSG_GET_AGENT:
            *(uint32_t *) reply = (uint32_t) (uintptr_t) *hdr.param;
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

uint32_t GmAgentDollGetAgent (FrameId frameId) {
    uint32_t agent = 0;
    FrameSendMsg(frameId, GM_AGENT_DOLL_MSG_GET_AGENT, nullptr, &agent);
    return agent;
}
