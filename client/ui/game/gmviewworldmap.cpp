#include "client/ui/game/gmviewworldmap.h"

#include "client/const/constmission.h"
#include "client/mission/mscli.h"
#include "client/ui/game/map/gmmapworld.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"

namespace {

constexpr float FADE_SECONDS = 0.3f;
// The key command that opens and closes the map: one the default key map
// binds (to M) and no other window takes.
constexpr uint32_t KEY_WORLD_MAP = 140;

} // namespace

void GmViewWorldMapOpen (FrameId view) {
    const unsigned mission = MissionCliGetMissionId();
    if (mission >= MISSIONS)
        return;
    // A map fading out after its close makes way for the new one.
    if (const FrameId closing = FrameGetChild(view, CONTROL_WORLD_MAP)) {
        if (FrameIsEnabled(closing))
            return;
        FrameDestroy(closing);
    }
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
    // It takes no input while it fades out.
    FrameEnable(map, false);
    FrameFadeOpacity(map, FrameGetOpacity(map), 0, FADE_SECONDS, FRAME_FADE_DESTROY);
}

bool GmViewWorldMapNotify (FrameId view, const FrameNotifyMsg & note) {
    if (note.childCode != CONTROL_WORLD_MAP || note.notifyId != GM_MAP_WORLD_NOTIFY_CLOSE)
        return false;
    GmViewWorldMapClose(view);
    return true;
}

void GmViewWorldMapRegister (FrameId view) {
    FrameRegisterKey(view, KEY_WORLD_MAP, 0);
}

bool GmViewWorldMapKey (FrameId view, uint32_t key) {
    if (key != KEY_WORLD_MAP)
        return false;
    const FrameId map = FrameGetChild(view, CONTROL_WORLD_MAP);
    if (map && FrameIsEnabled(map))
        GmViewWorldMapClose(view);
    else
        GmViewWorldMapOpen(view);
    return true;
}
