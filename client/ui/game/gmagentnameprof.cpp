#include "client/ui/game/gmagentnameprof.h"

#include "client/char/charcli.h"
#include "client/ui/game/gmprof.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"

namespace {

constexpr Argb GM_AGENT_NAME_PROF_TEXT = 0xFFF0F0F0;

// The player comes from a party record: one without a character shows
// nothing.
void GmAgentNameProfShow (FrameId frameId, uint32_t playerId) {
    const FrameId  name       = FrameGetChild(frameId, GM_AGENT_NAME_PROF_CHILD_NAME);
    const FrameId  profession = FrameGetChild(frameId, GM_AGENT_NAME_PROF_CHILD_PROFESSION);
    const uint32_t agent      = playerId ? CharCliPlayerGetAgent(playerId) : 0;
    if (!agent) {
        CtlTextSetText(name, L"");
        CtlTextSetText(profession, L"");
        return;
    }
    const CodedText playerName = CharCliPlayerGetName(playerId);
    if (playerName)
        CtlTextSetCodedText(name, playerName);
    else
        CtlTextSetText(name, L"");
    CtlTextSetCodedText(profession, GmFormatAgentProfession(agent, false));
}

} // namespace

int GmAgentNameProfProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            for (FrameChildCode child : { GM_AGENT_NAME_PROF_CHILD_NAME, GM_AGENT_NAME_PROF_CHILD_PROFESSION }) {
                const FrameId text = FrameCreate(hdr.frameId, 0, child, CtlTextProc, nullptr, nullptr);
                CtlTextSetColor(text, GM_AGENT_NAME_PROF_TEXT);
                FrameSetMouseFlags(text, 0, (uint32_t) -1);
            }
            break;
        case FRAME_MSG_RECT_CHANGED: {
            // The name on the upper half, the professions under it.
            const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
            FrameSetRect(FrameGetChild(hdr.frameId, GM_AGENT_NAME_PROF_CHILD_NAME), { 0, size.y / 2 }, { size.x, size.y / 2 });
            FrameSetRect(FrameGetChild(hdr.frameId, GM_AGENT_NAME_PROF_CHILD_PROFESSION), { 0, 0 }, { size.x, size.y / 2 });
            break;
        }
        case GM_AGENT_NAME_PROF_MSG_SET_COLOR: {
            const Argb color = *(const Argb *) msg;
            CtlTextSetColor(FrameGetChild(hdr.frameId, GM_AGENT_NAME_PROF_CHILD_NAME), color);
            CtlTextSetColor(FrameGetChild(hdr.frameId, GM_AGENT_NAME_PROF_CHILD_PROFESSION), color);
            return 1;
        }
        case GM_AGENT_NAME_PROF_MSG_SET_PLAYER:
            GmAgentNameProfShow(hdr.frameId, *(const uint32_t *) msg);
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
