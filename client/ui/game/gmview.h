#pragma once
// The game view: the game frame's screen while the player is in a map. It
// renders the current map from the game camera and hosts the floating
// dialogs (gmfloat.h); created afresh at every map load.

#include "base/rtl/error.h"
#include "engine/frame/frame.h"

constexpr FrameChildCode CONTROL_GAME_VIEW          = 6;
// The first child code of the layout editor's placement overlays.
constexpr FrameChildCode GM_HUD_OVERLAY_CHILD_FIRST = 135;
constexpr float          GM_VIEW_Z_FAR              = 20000;
// The game camera looks with z down.
const MathVec3           GM_VIEW_UP                 = { 0, 0, -1 };

enum : unsigned {
    UI_MSG_GAME_SELECT         = 0x100000b1,  // UiMsgGameSelect: the agent becomes the manual target
    UI_MSG_HUD_CUSTOMIZE_BEGIN = 0x10000169,  // UiMsgHudCustomizeBegin, filled by the game view
};

struct UiMsgGameSelect {
    uint32_t selectFlags;
    uint32_t agent;
};

// The arrays belong to the game view: read them while the view lives.
struct UiMsgHudCustomizeBegin {
    FrameId                frameId;
    unsigned               windowCount;
    const FrameChildCode * childCodes;
    const uint32_t *       windowFlags;  // bit 0: not offered in the visibility list
    const unsigned *       prefIds;      // window preferences
    FrameChildCode         overlayChildFirst;
};
#if defined(_M_IX86) || defined(__i386__)
STATIC_ASSERT(sizeof(UiMsgHudCustomizeBegin) == 24);  // six 32-bit words
#endif

// Create parameter: the current map's connect flags, as a value.
int GmViewProc (const FrameMsgHdr & hdr, void * msg, void * reply);
