// The pictures of the own player's status menu: the icon toggle of the menu's
// button and of its two entries asks this lower class for its parts. The
// image index is the state shown: 0 for the button (the own flag as it is),
// 1 or 2 for the entry that sets or clears it.

#include "client/ui/game/party/pt_local.h"

#include "client/mission/mscli.h"
#include "client/party/partycli.h"
#include "client/ui/controls/uictlicontoggle.h"
#include "client/ui/uiart.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"

namespace {

constexpr float    PT_STATUS_MENU_SIDE  = 23;
constexpr unsigned PT_STATUS_FACE_FIRST = 18;

HFrameImageList sm_backgroundImageList;
HFrameImageList sm_buttonImageList;
HFrameImageList sm_highlightImageList;

void PtStatusMenuClassInit () {
    PT_ASSERT_NAMED(!sm_backgroundImageList && !sm_buttonImageList && !sm_highlightImageList, "!sm_buttonImageList");
    sm_backgroundImageList = FrameImageListCreateFromArt(19, UI_ART_TEX_OP, 0x12, { 24, 24 }, { 64, 64 },
                                                         UiArtName(293022), 3);
    sm_buttonImageList = FrameImageListCreateFromArt(2, UI_ART_TEX_OP, 0x12, { 22, 22 }, { 256, 64 },
                                                     UiArtName(301079), 21);
    sm_highlightImageList = FrameImageListCreateFromArt(21, UI_ART_TEX_OP, 0x100000, { 32, 32 }, { 32, 32 },
                                                        UiArtName(152636), 1);
}

void PtStatusMenuClassShutdown () {
    for (HFrameImageList * list : { &sm_backgroundImageList, &sm_buttonImageList, &sm_highlightImageList }) {
        HandleCloseSafe(*list);
        *list = nullptr;
    }
}

bool PtOwnStatusSet () {
    return PartyCliIsPlayerToggled(PartyCliGetPartyId(), MissionCliGetPlayerId());
}

// The button's tooltip names the own flag's state; kept in step with the
// flag rather than set while drawing, where it would rebuild a shown tooltip.
void PtStatusMenuTooltip (FrameId frameId) {
    PtSetTooltipText(frameId, PtOwnStatusSet() ? PT_TEXT_STATUS_ON : PT_TEXT_STATUS_OFF);
}

// The face of state offset 0 follows the own flag; entries show theirs.
unsigned PtStatusFace (unsigned offset) {
    switch (offset) {
        case 0:
            return PtOwnStatusSet() ? PT_STATUS_ON : PT_STATUS_OFF;
        case PT_STATUS_ON:
        case PT_STATUS_OFF:
            return offset;
    }
    PT_ASSERT_NAMED(false, "offset != (unsigned)-1");
    return PT_STATUS_OFF;
}

bool PtStatusMenuDrawPart (FrameId frameId, const FrameMsgDraw & draw) {
    switch (draw.element) {
        case UI_ICONTOGGLE_ELEMENT_CHECKED:
        case UI_ICONTOGGLE_ELEMENT_UNCHECKED:
        {
            // Only the menu's own button has a background: the entries' icons are passive.
            const unsigned image = !FrameIsEnabled(frameId)                         ? 0
                                   : draw.element == UI_ICONTOGGLE_ELEMENT_CHECKED ? 2
                                                                                    : 1;
            FrameDrawImage(frameId, draw.rect, sm_backgroundImageList, image, draw.layer, draw.out);
            return true;
        }
        case UI_ICONTOGGLE_ELEMENT_HOVER:
            FrameDrawImage(frameId, draw.rect, sm_highlightImageList, 0, draw.layer, draw.out);
            return true;
        case UI_ICONTOGGLE_ELEMENT_ICON_ON:
        case UI_ICONTOGGLE_ELEMENT_ICON_OFF:
            FrameDrawImage(frameId, draw.rect, sm_buttonImageList, PT_STATUS_FACE_FIRST + PtStatusFace(draw.flags),
                           draw.layer, draw.out);
            return true;
    }
    return false;
}

} // namespace

int PtStatusMenuDraw (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            PtStatusMenuClassInit();
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            PtStatusMenuClassShutdown();
            break;
        case FRAME_MSG_CREATE: {
            // The toggle on top keeps the state offset as its image index.
            FrameSubclass(hdr.frameId, UiCtlIconToggleProc, 0);
            const uintptr_t offset = FrameMsgValue(*(void **) msg);
            FrameSendMsg(hdr.frameId, UI_ICONTOGGLE_MSG_SET_IMAGE, FrameMsgFromValue(offset), nullptr);
            if (offset == 0) {
                PtStatusMenuTooltip(hdr.frameId);
                FrameRegisterMsg(hdr.frameId, UI_MSG_PARTY_PLAYER_STATUS);
            }
            break;
        }
        case UI_MSG_PARTY_PLAYER_STATUS:
            if (((const UiMsgPartyPlayer *) msg)->player.playerId == MissionCliGetPlayerId()) {
                PtStatusMenuTooltip(hdr.frameId);
                FrameInvalidate(hdr.frameId);
            }
            return 1;
        case FRAME_MSG_MEASURE:
            *((const FrameMsgMeasure *) msg)->answer = { PT_STATUS_MENU_SIDE, PT_STATUS_MENU_SIDE };
            return 1;
        case FRAME_MSG_DRAW:
            if (PtStatusMenuDrawPart(hdr.frameId, *(const FrameMsgDraw *) msg))
                return 1;
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
