// The looks of a roster line's action menu: the small button, drawn from
// the button art while enabled or disabled, and its entries, never lower
// than the button.

#include "base/rtl/handle.h"
#include "client/ui/controls/uictldropmenu.h"
#include "client/ui/controls/uictlicontoggle.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/guild/guildlocal.h"
#include "client/ui/uiart.h"
#include "engine/frame/frdraw.h"

#include <algorithm>

namespace {

constexpr uint32_t GUILD_MENU_ART_ID        = 151338;
constexpr unsigned GUILD_MENU_IMAGES        = 3;
constexpr unsigned GUILD_MENU_IMAGE_ENABLED = 0;
constexpr unsigned GUILD_MENU_IMAGE_OFF     = 2;
constexpr float    GUILD_MENU_WIDTH         = 32;
constexpr float    GUILD_MENU_HEIGHT        = 16;

// The button's pictures, for the class's life.
HFrameImageList s_menuButtonImageList;

} // namespace

int GuildMemberMenuButtonProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            UI_ASSERT_NAMED(!s_menuButtonImageList, "!s_menuButtonImageList");
            s_menuButtonImageList = FrameImageListCreateFromArt(19, 7, 18, { 32, 16 }, { 64, 32 },
                                                                UiArtName(GUILD_MENU_ART_ID), GUILD_MENU_IMAGES);
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            HandleCloseSafe(s_menuButtonImageList);
            s_menuButtonImageList = nullptr;
            break;
        case FRAME_MSG_CREATE:
            FrameSubclass(hdr.frameId, UiCtlIconToggleProc, 0);
            FrameSendMsg(hdr.frameId, UI_ICONTOGGLE_MSG_SET_IMAGE, *(void **) msg, nullptr);
            break;
        case FRAME_MSG_MEASURE:
            *((const FrameMsgMeasure *) msg)->answer = { GUILD_MENU_WIDTH, GUILD_MENU_HEIGHT };
            return 1;
        case FRAME_MSG_DRAW: {
            const auto & draw = *(const FrameMsgDraw *) msg;
            if (draw.element == UI_ICONTOGGLE_ELEMENT_CHECKED || draw.element == UI_ICONTOGGLE_ELEMENT_UNCHECKED) {
                UI_ASSERT_NAMED(s_menuButtonImageList, "s_menuButtonImageList");
                FrameDrawImage(hdr.frameId, draw.rect, s_menuButtonImageList,
                               FrameIsEnabled(hdr.frameId) ? GUILD_MENU_IMAGE_ENABLED : GUILD_MENU_IMAGE_OFF,
                               draw.layer, draw.out);
            }
        } return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

// The drop menu's entry, measured afterwards.
int GuildMemberMenuEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    const int result = UiCtlDropMenuEntryProc(hdr, msg, reply);
    if (hdr.msgId == FRAME_MSG_MEASURE) {
        MathVec2 * answer = ((const FrameMsgMeasure *) msg)->answer;
        answer->y         = std::max(answer->y, GUILD_MENU_HEIGHT);
    }
    return result;
}
