#include "client/ui/game/gmviewcompass.h"

#include "client/const/constkey.h"
#include "client/ui/game/compass/compass.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/map/gmmapwindow.h"
#include "engine/frame/frinput.h"

namespace {

constexpr unsigned GM_FLOAT_ROW_MAP = 23;

struct FlagKey {
    unsigned key;
    unsigned flag;  // AI_COMMAND_FLAGS: cancel
};
constexpr FlagKey s_flagKeys[] = {
    { CONST_KEY_COMMAND_HENCHMEN, 0 },     { CONST_KEY_COMMAND_HERO1, 1 },     { CONST_KEY_COMMAND_HERO1 + 1, 2 },
    { CONST_KEY_COMMAND_HERO1 + 2, 3 },    { CONST_KEY_COMMAND_HERO4, 4 },     { CONST_KEY_COMMAND_HERO4 + 1, 5 },
    { CONST_KEY_COMMAND_HERO4 + 2, 6 },    { CONST_KEY_COMMAND_HERO4 + 3, 7 }, { CONST_KEY_ACTION_CANCEL, AI_COMMAND_FLAGS },
};

} // namespace

void GmViewCompassCreate (FrameId view) {
    CompassCreate(view);
    for (const FlagKey & flagKey : s_flagKeys)
        FrameRegisterKey(view, flagKey.key, 0);
    FrameRegisterKey(view, CONST_KEY_COMMAND_PARTY_CANCEL, 0);
}

bool GmViewCompassKey (FrameId view, uint32_t key) {
    const FrameId compass = FrameGetChild(view, CONTROL_COMPASS);
    if (key == CONST_KEY_COMMAND_PARTY_CANCEL) {
        if (compass)
            FrameSendMsg(compass, COMPASS_MSG_CLEAR_FLAGS, nullptr, nullptr);
        return true;
    }
    for (const FlagKey & flagKey : s_flagKeys) {
        if (flagKey.key != key)
            continue;
        if (compass)
            FrameSendMsg(compass, COMPASS_MSG_FLAG_KEY, FrameMsgFromValue(flagKey.flag), nullptr);
        return true;
    }
    return false;
}

bool GmViewCompassPress (FrameId view, const FrameMouseMsg & mouse) {
    const FrameId compass = FrameGetChild(view, CONTROL_COMPASS);
    if (mouse.button != 0 || !compass)
        return false;
    MathVec2 point = { mouse.x, mouse.y };
    uint32_t used  = 0;
    FrameSendMsg(compass, COMPASS_MSG_PLACE_FLAG_AT_SCREEN, &point, &used);
    return used != 0;
}

// Without a compass the point is dropped.
bool GmViewCompassMapPoint (FrameId view, const FrameNotifyMsg & note) {
    if (note.childCode != GmFloatingDialogChild(GM_FLOAT_ROW_MAP) || note.notifyId != GM_MAP_WINDOW_NOTIFY_POINT ||
        !note.param)
        return false;
    if (const FrameId compass = FrameGetChild(view, CONTROL_COMPASS))
        FrameSendMsg(compass, COMPASS_MSG_PLACE_FLAG_AT_POINT, note.param, nullptr);
    return true;
}
