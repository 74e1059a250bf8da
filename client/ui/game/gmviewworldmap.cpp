#include "client/ui/game/gmviewworldmap.h"

#include "client/const/constmission.h"
#include "client/mission/mscli.h"
#include "client/ui/game/map/gmmapworld.h"
#include "engine/frame/frdraw.h"

namespace {

constexpr float FADE_SECONDS = 0.3f;

} // namespace

void GmViewWorldMapOpen (FrameId view) {
    const unsigned mission = MissionCliGetMissionId();
    if (mission >= MISSIONS || FrameGetChild(view, CONTROL_WORLD_MAP))
        return;
    const uint32_t world = ConstMissionGetClientData(mission).worldMapGroup;
    if (world >= WORLDS)
        return;
    const FrameId map = FrameCreate(view, GM_MAP_WORLD_STYLES, CONTROL_WORLD_MAP, MapWorldProc,
                                    FrameMsgFromValue(world), nullptr);
    if (!map)
        return;
    FrameFadeOpacity(map, 0, 1, FADE_SECONDS, FRAME_FADE_FROM_SOURCE);
    FrameSendMsg(map, GM_MAP_WORLD_MSG_SHOWN, FrameMsgFromValue(1), nullptr);
}

void GmViewWorldMapClose (FrameId view) {
    const FrameId map = FrameGetChild(view, CONTROL_WORLD_MAP);
    if (!map)
        return;
    FrameSendMsg(map, GM_MAP_WORLD_MSG_SHOWN, FrameMsgFromValue(0), nullptr);
    FrameFadeOpacity(map, FrameGetOpacity(map), 0, FADE_SECONDS, FRAME_FADE_DESTROY);
}

bool GmViewWorldMapNotify (FrameId view, const FrameNotifyMsg & note) {
    if (note.childCode != CONTROL_WORLD_MAP || note.notifyId != GM_MAP_WORLD_NOTIFY_CLOSE)
        return false;
    GmViewWorldMapClose(view);
    return true;
}
