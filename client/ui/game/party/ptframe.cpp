// The party frame keeps no record of its own: which content child exists,
// and the observed party id in child 2's user data, say everything.

#include "client/ui/game/party/ptframe.h"
#include "client/ui/game/party/ptoutpost.h"

#include "base/rtl/log.h"
#include "client/const/constcolor.h"
#include "client/const/constkey.h"
#include "client/mission/mscli.h"
#include "client/mission/mscliserver.h"
#include "client/party/partycli.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/party/pt_local.h"
#include "client/ui/game/party/ptobserve.h"
#include "client/ui/game/party/ptroster.h"
#include "client/ui/game/party/ptutil.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frinput.h"

namespace {

constexpr uint32_t PT_DLG_STYLE_GAME          = 0x5b;
constexpr uint32_t PT_DLG_STYLE_FORMATION     = 0x58;
constexpr uint32_t PT_DLG_STYLE_OUTPOST       = 0x40;
constexpr uint32_t PT_CONTENT_STYLES          = 0x380;
constexpr uint32_t PT_CONTENT_VIEW_STYLES     = 0x20380;
constexpr int      PT_OUTPOST_WIDTH           = 150;
constexpr int      PT_OUTPOST_HEIGHT          = 50;
constexpr uint32_t PT_TEAM_ALPHA              = 0xBE000000;
constexpr unsigned PT_TEXT_FORMATION_TITLE    = 52068;
constexpr unsigned PT_TEXT_PARTY_TITLE        = 1207;
constexpr uint32_t PT_PARTY_KEY               = 191;

FrameId PtContent (FrameId frameId, FrameChildCode code) {
    return FrameGetChild(frameId, code);
}

void PtRecolor (FrameId frameId, uint32_t partyId) {
    PT_ASSERT_NAMED(FrameHasClass(frameId, UiCtlDlgProc), "FrameHasClass(frame, UiCtlDlgProc)");
    const unsigned colorId = MissionCliGetPartyTeamColor(partyId);
    uint32_t       color   = colorId ? (ConstColorGetTeamColor(colorId) & 0x00FFFFFF) | PT_TEAM_ALPHA : 0;
    FrameSendMsg(frameId, UI_MSG_SET_BACKGROUND_COLOR, &color, nullptr);
}

void PtRefreshTitle (FrameId frameId) {
    FrameSetTitle(frameId, PtFrameTitle(frameId));
    unsigned index = 0, osKey = 0;
    if (MissionCliGetMap() == MISSION_MAP_GAME && FrameEnumOsKeys(PT_PARTY_KEY, &index, &osKey))
        FrameSetHotkeyText(frameId, ConstKeyGetName(osKey));
}

// Without a map (a view made before the map is known) an empty frame takes
// the formation's place, as the formation reads the map's rules.
void PtCreateContent (FrameId frameId) {
    if (MissionCliIsObserver()) {
        FrameCreate(frameId, PT_CONTENT_STYLES, PT_FRAME_CHILD_OBSERVE, PtObserveProc, nullptr, nullptr);
    }
    else if (MissionCliGetMap() == MISSION_MAP_GAME) {
        const FrameId view = FrameCreate(frameId, PT_CONTENT_VIEW_STYLES, PT_FRAME_CHILD_ROSTER_VIEW, UiCtlViewProc,
                                         nullptr, nullptr);
        CtlViewSetPage(view, 0, PtRosterProc, nullptr);
    }
    else {
        const bool outpost = MissionCliGetMap() == MISSION_MAP_OUTPOST;
        FrameCreate(frameId, PT_CONTENT_STYLES, PT_FRAME_CHILD_FORMATION, outpost ? PtFormationProc : FrameDefProc,
                    nullptr, nullptr);
    }
}

void PtFrameCreate (FrameId frameId) {
    const bool     outpost = MissionCliGetMap() == MISSION_MAP_OUTPOST;
    const uint32_t style   = !outpost ? PT_DLG_STYLE_GAME : PtCanFormParty() ? PT_DLG_STYLE_FORMATION : PT_DLG_STYLE_OUTPOST;
    FrameSubclass(frameId, UiCtlDlgProc, style);
    PtCreateContent(frameId);
    if (const FrameId observe = PtContent(frameId, PT_FRAME_CHILD_OBSERVE)) {
        if (const uint32_t partyId = (uint32_t) FrameGetUserData(observe))
            PtRecolor(frameId, partyId);
    }
    else if (MissionCliGetMap() == MISSION_MAP_GAME) {
        // The own party's id comes from the server; a game map without one
        // keeps the plain look.
        if (const unsigned partyId = PartyCliGetPartyId())
            PtRecolor(frameId, partyId);
        else
            LogPrintf(LOG_ERROR, "Party frame: no own party on a game map\n");
    }
    PtRefreshTitle(frameId);
    PtRegisterPartyMemberMsgs(frameId);
    if (style == PT_DLG_STYLE_OUTPOST) {
        FrameSetDefaultSize(frameId, { PT_OUTPOST_WIDTH, PT_OUTPOST_HEIGHT });
        FrameSetSize(frameId, FrameMeasure(frameId, { (float) PT_OUTPOST_WIDTH, 0 }));
    }
}

void PtFrameChildNotify (FrameId frameId, const FrameNotifyMsg & notify) {
    switch (notify.childCode) {
        case PT_FRAME_CHILD_ROSTER_VIEW:
            if (notify.notifyId == PT_VIEW_CONTENT_CHANGED) {
                uint32_t changed = 0;
                FrameSendMsg(notify.childId, PT_MSG_CHANGED, nullptr, &changed);
                if (changed)
                    PtFitToContent(frameId);
            }
            break;
        case PT_FRAME_CHILD_FORMATION:
            if (notify.notifyId == PT_NOTIFY_VALUE)
                FrameNotify(frameId, PT_FRAME_NOTIFY_MISSION_OFFER, notify.value, nullptr);
            else if (notify.notifyId == PT_NOTIFY_SELECT || notify.notifyId == PT_NOTIFY_FIT)
                PtFitToContent(frameId);
            break;
        case PT_FRAME_CHILD_OBSERVE:
            if (notify.notifyId == PT_NOTIFY_VALUE) {
                FrameSetUserData(notify.childId, notify.value);
                PtRecolor(frameId, (uint32_t) notify.value);
                PtRefreshTitle(frameId);
            }
            else if (notify.notifyId == PT_NOTIFY_SELECT) {
                FrameNotify(frameId, PT_NOTIFY_SELECT, notify.value, nullptr);
            }
            else if (notify.notifyId == PT_NOTIFY_FIT) {
                PtFitToContent(frameId);
            }
            break;
    }
}

FrameId PtAnyContent (FrameId frameId) {
    for (FrameChildCode code : { PT_FRAME_CHILD_ROSTER_VIEW, PT_FRAME_CHILD_FORMATION, PT_FRAME_CHILD_OBSERVE })
        if (const FrameId child = PtContent(frameId, code))
            return child;
    return 0;
}

} // namespace

CodedText PtFrameTitle (FrameId frameId) {
    CodedText title = nullptr;
    if (const FrameId observe = PtContent(frameId, PT_FRAME_CHILD_OBSERVE))
        title = PtGetPartyDisplayName((uint32_t) FrameGetUserData(observe));
    else if (MissionCliGetMap() == MISSION_MAP_OUTPOST && PtContent(frameId, PT_FRAME_CHILD_FORMATION) && PtCanFormParty())
        title = TextEncodeParams(PT_TEXT_FORMATION_TITLE, { { TEXT_PARAM_NUMBER_FIRST, PtGetPartySize(0) },
                                                            { TEXT_PARAM_NUMBER_FIRST + 1, PtGetMaxPartySize() } });
    return title && title[0] ? title : TextEncode(PT_TEXT_PARTY_TITLE);
}

int PtFrameProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            PtFrameCreate(hdr.frameId);
            break;
        case FRAME_MSG_CLOSE_QUERY:
            FrameNotify(hdr.frameId, PT_NOTIFY_VALUE, 0, reply);
            return 1;
        case FRAME_MSG_CHILD_NOTIFY:
            PtFrameChildNotify(hdr.frameId, *(const FrameNotifyMsg *) msg);
            return 1;
        case FRAME_MSG_MEASURE: {
            const auto &  measure = *(const FrameMsgMeasure *) msg;
            const FrameId content = PtAnyContent(hdr.frameId);
            PT_ASSERT_NAMED(content, "childFrame");
            *measure.answer = FrameMeasure(content, { measure.availableWidth, measure.availableHeight });
            return 1;
        }
        case PT_FRAME_MSG_PLACEMENT: {
            PT_ASSERT_NAMED(reply, "placement");
            if (const FrameId formation = PtContent(hdr.frameId, PT_FRAME_CHILD_FORMATION))
                return FrameSendMsg(formation, PT_FRAME_MSG_PLACEMENT, msg, reply);
            *(uint32_t *) reply = PtContent(hdr.frameId, PT_FRAME_CHILD_OBSERVE) != 0;
            return 1;
        }
        case PT_FRAME_MSG_MISSION:
            return FrameSendMsg(PtContent(hdr.frameId, PT_FRAME_CHILD_FORMATION), PT_FORMATION_MSG_MISSION, msg, reply);
        case PT_FRAME_MSG_PARTY:
            return FrameSendMsg(PtContent(hdr.frameId, PT_FRAME_CHILD_OBSERVE), 71, msg, reply);
        case PT_FRAME_MSG_WAITING:
            return FrameSendMsg(PtContent(hdr.frameId, PT_FRAME_CHILD_FORMATION), PT_FORMATION_MSG_WAITING, msg, reply);
    }
    if (PtIsPartyMemberMsg(hdr.msgId)) {
        if (msg && *(const uint32_t *) msg == 0)
            PtRefreshTitle(hdr.frameId);
        PtFitToContent(hdr.frameId);
        return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
