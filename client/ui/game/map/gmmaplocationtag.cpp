// The location tag and its icon: the icon keeps its image stack in step
// with the tokens the builders give, creating, resetting and destroying its
// image children only where the stack changed; the tag adds the name label.

#include "client/ui/game/map/gmmaplocation.h"

#include "base/rtl/random.h"
#include "client/char/charquest.h"
#include "client/char/charquestui.h"
#include "client/char/chcliui.h"
#include "client/const/constmission.h"
#include "client/guild/guildcli.h"
#include "client/mission/mscli.h"
#include "client/party/partycli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uitip.h"
#include "client/ui/game/gmapi.h"
#include "client/ui/game/map/gmmaphelpers.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t TRAVEL_CURSOR_FILE   = 36880;
constexpr uint32_t CHILD_STYLES         = 768;
constexpr uint32_t LABEL_STYLE_ICON     = 8;
constexpr uint32_t LABEL_STYLE_NO_ICON  = 7;
constexpr Argb     LABEL_CHALLENGE      = 0xFF00FF00;
constexpr uint32_t CHALLENGE_TWIN       = 17;  // shows green while the challenge is on 837
constexpr uint32_t CHALLENGE_TWIN_OF    = 837;
constexpr uint32_t MISSION_TYPE_ALT     = 2;
constexpr uint32_t MISSION_FLAG_ALT     = 0x10000000;
constexpr unsigned KIND_UNCLICKABLE     = 2;
constexpr uint32_t CHILD_IMAGE_TERM     = CHILD_IMAGE_FIRST + 0xFFFFFF;
constexpr uint32_t PLACE_FLAGS          = 259;
constexpr unsigned TIMER_PULSE_UP       = 0;
constexpr unsigned TIMER_PULSE_DOWN     = 1;
constexpr float    PULSE_LOW            = 0.2f;
constexpr float    PULSE_HIGH           = 0.5f;
constexpr float    PULSE_UP_SECONDS     = 0.2f;
constexpr float    PULSE_DOWN_SECONDS   = 1.1f;
constexpr float    PULSE_START_MAX      = 1.3f;

struct Icon {
    FrameId                    frameId = 0;
    uint32_t                   mission = 0;
    TArray<LocationImageToken> tokens{ 16 };
    uint32_t                   overview = 0;
};

struct Tag {
    FrameId  frameId;
    uint32_t mission;
};

uint32_t CreateMission (void * msg) {
    const uint32_t mission = (uint32_t) (uintptr_t) *(void **) msg;
    UI_ASSERT_NAMED(mission < MISSIONS, "m_mission < MISSIONS");
    return mission;
}

bool HasPulse (const TArray<LocationImageToken> & tokens) {
    return std::any_of(tokens.begin(), tokens.end(), [](const LocationImageToken & t) { return t.pulse != 0; });
}

void SetImage (const Icon & icon, FrameId child, const LocationImageToken & token) {
    LocationImageProperties p;
    LocationTokenGetProperties(icon.mission, token, &p, true);
    const CtlImgImage image = { p.material, p.texSize, p.texPos, p.size };
    FrameSendMsg(child, CTL_IMG_MSG_SET_IMAGE, (void *) &image, nullptr);
    HandleCloseSafe(p.material);
    const CtlImgTransforms transforms = { p.transforms.Count(), p.transforms.Ptr() };
    FrameSendMsg(child, CTL_IMG_MSG_SET_TRANSFORMS, (void *) &transforms, nullptr);
    if (token.pulse)
        FrameSetOpacity(child, PULSE_LOW);
    else
        FrameFadeOpacity(child, 1, 1, 0, FRAME_FADE_FROM_SOURCE);
}

void Apply (Icon * icon, const TArray<LocationImageToken> & set) {
    const bool     pulsed = HasPulse(icon->tokens);
    const MathVec2 before = FrameMeasure(icon->frameId, { 0, 0 });
    UI_ASSERT_NAMED(set.Count() <= CHILD_IMAGE_TERM - CHILD_IMAGE_FIRST,
                    "imageSet.Count() <= (CHILD_IMAGE_TERM - CHILD_IMAGE_FIRST)");
    const unsigned kept = std::min(set.Count(), icon->tokens.Count());
    for (unsigned i = 0; i < kept; ++i) {
        if (set[i] == icon->tokens[i])
            continue;
        SetImage(*icon, FrameGetChild(icon->frameId, CHILD_IMAGE_FIRST + i), set[i]);
        icon->tokens[i] = set[i];
    }
    for (unsigned i = kept; i < set.Count(); ++i) {
        UI_ASSERT_NAMED(!FrameGetChild(icon->frameId, CHILD_IMAGE_FIRST + i), "!FrameGetChild(m_frameId, imageChildCode)");
        const FrameId child = FrameCreate(icon->frameId, CHILD_STYLES, CHILD_IMAGE_FIRST + i, CtlImgProc, nullptr, nullptr);
        FrameSetLayer(child, (int) i);
        SetImage(*icon, child, set[i]);
        icon->tokens.Add(set[i]);
    }
    UI_ASSERT_NAMED(icon->tokens.Count() >= set.Count(), "m_currentImages.Count() >= imageSet.Count()");
    for (unsigned i = set.Count(); i < icon->tokens.Count(); ++i) {
        const FrameId child = FrameGetChild(icon->frameId, CHILD_IMAGE_FIRST + i);
        UI_ASSERT_NAMED(child, "imageFrameId");
        FrameDestroy(child);
    }
    icon->tokens.SetCount(set.Count());

    const bool pulses = HasPulse(icon->tokens);
    if (pulsed && !pulses) {
        FrameKillTimer(icon->frameId, TIMER_PULSE_UP);
        FrameKillTimer(icon->frameId, TIMER_PULSE_DOWN);
    }
    else if (!pulsed && pulses)
        FrameSetTimer(icon->frameId, TIMER_PULSE_UP, RandomFloat() * PULSE_START_MAX);
    const MathVec2 after = FrameMeasure(icon->frameId, { 0, 0 });
    if (std::fabs(after.x - before.x) > 0.01f || std::fabs(after.y - before.y) > 0.01f)
        FrameSizeChanged(icon->frameId);
}

void Rebuild (Icon * icon) {
    GmMapLocationInputs inputs;
    GmMapLocationGetInputs(&inputs, icon->mission, icon->overview == 1, FrameIsMouseOver(icon->frameId));
    TArray<LocationImageToken> set{ 16 };
    GmMapLocationBuildTokens(inputs, &set);
    Apply(icon, set);
}

void Pulse (const Icon & icon, unsigned timer) {
    const bool up = timer == TIMER_PULSE_UP;
    for (unsigned i = 0; i < icon.tokens.Count(); ++i) {
        if (icon.tokens[i].pulse)
            FrameFadeOpacity(FrameGetChild(icon.frameId, CHILD_IMAGE_FIRST + i), up ? PULSE_LOW : PULSE_HIGH,
                             up ? PULSE_HIGH : PULSE_LOW, up ? PULSE_UP_SECONDS : PULSE_DOWN_SECONDS, 0);
    }
    FrameSetTimer(icon.frameId, up ? TIMER_PULSE_DOWN : TIMER_PULSE_UP, up ? PULSE_UP_SECONDS : PULSE_DOWN_SECONDS);
}

void PlaceImages (const Icon & icon, const MathVec2 & size) {
    for (unsigned i = icon.tokens.Count(); i > 0; --i) {
        LocationImageProperties p;
        LocationTokenGetProperties(icon.mission, icon.tokens[i - 1], &p, false);
        FrameSetRect(FrameGetChild(icon.frameId, CHILD_IMAGE_FIRST + i - 1),
                     { size.x / 2 - p.anchor.x, size.y / 2 - p.anchor.y }, p.size);
    }
}

MathVec2 MeasureIcon (const Icon & icon) {
    MathVec2 size = {};
    for (const LocationImageToken & token : icon.tokens) {
        LocationImageProperties p;
        LocationTokenGetProperties(icon.mission, token, &p, false);
        size.x = std::max(size.x, p.size.x - p.margins[0] - p.margins[2]);
        size.y = std::max(size.y, p.size.y - p.margins[1] - p.margins[3]);
    }
    return size;
}

bool IgnoresMouse (const Icon & icon) {
    if (GmApiMissionTravelKind(icon.mission) == KIND_UNCLICKABLE)
        return true;
    const uint32_t flags = ConstMissionGetClientData(icon.mission).flags;
    return icon.overview == 1 && !(flags & (GM_MAP_MISSION_SUCCESSOR | GM_MAP_MISSION_PORTED));
}

constexpr unsigned ICON_UI_MSGS[] = {
    UI_MSG_GUILD_HALL_CHANGED, UI_MSG_PARTY_MODE_CHANGED, UI_MSG_QUEST_DELETED,
    UI_MSG_QUEST_COMPLETE_MISSION_MEDAL, UI_MSG_QUEST_COMPLETE_MISSION_NON_MEDAL,
};

void CreateIcon (Icon * icon) {
    UI_ASSERT_NAMED(LOCATION_IMAGE_LISTS == LocationImageListsCount(), "LOCATION_IMAGE_LISTS == sm_locationImageLists.Count()");
    if (GmMapGetLocationFlags(icon->mission) & GM_MAP_LOCATION_TRAVEL)
        FrameSetCursorArt(icon->frameId, UiArtName(TRAVEL_CURSOR_FILE), { 0, 0 });
    Rebuild(icon);
    for (unsigned msgId : ICON_UI_MSGS)
        FrameRegisterMsg(icon->frameId, msgId);
}

// A contested location's emblem may have changed hands: its images start
// afresh.
void GuildHallChanged (Icon * icon) {
    if (!ConstMissionGetClientData(icon->mission).frontierThreshold)
        return;
    for (unsigned i = 0; i < icon->tokens.Count(); ++i) {
        const FrameId child = FrameGetChild(icon->frameId, CHILD_IMAGE_FIRST + i);
        UI_ASSERT_NAMED(child, "imageFrameId");
        FrameDestroy(child);
    }
    icon->tokens.SetCount(0);
    Rebuild(icon);
}

// ---------------------------------------------------------------------------
// The tag
// ---------------------------------------------------------------------------

const wchar_t * NameText (uint32_t mission) {
    return TextEncode(ConstMissionGetClientData(mission).nameTextId);
}

void IconRule (const Tag & tag) {
    const GmMapLocationFlags        flags = GmMapGetLocationFlags(tag.mission);
    const ConstMissionClientData & data  = ConstMissionGetClientData(tag.mission);
    const bool wanted = (flags & GM_MAP_LOCATION_ICON) ||
                        (data.mapType == MISSION_TYPE_ALT && (data.flags & MISSION_FLAG_ALT) && PartyCliIsAltModeActive());
    FrameId icon = FrameGetChild(tag.frameId, GM_MAP_LOCATION_CHILD_ICON);
    if (!wanted) {
        if (icon)
            FrameDestroy(icon);
        return;
    }
    if (icon)
        return;
    icon = FrameCreate(tag.frameId, CHILD_STYLES, GM_MAP_LOCATION_CHILD_ICON, MapLocationImageProc,
                       (void *) (uintptr_t) tag.mission, nullptr);
    FrameSetLayer(icon, 0);
    if ((flags & GM_MAP_LOCATION_ICON) && !(flags & GM_MAP_LOCATION_LABEL)) {
        const wchar_t * tip = NameText(tag.mission);
        FrameSetTooltip(icon, 0, UiTipTextProc, tip, (unsigned) ((StrLen(tip) + 1) * sizeof(wchar_t)));
    }
}

void LabelColour (const Tag & tag) {
    const FrameId label = FrameGetChild(tag.frameId, GM_MAP_LOCATION_CHILD_LABEL);
    if (!label)
        return;
    const uint32_t challenge = GmMapGetChallengeMission();
    const bool     active    = tag.mission == challenge || (tag.mission == CHALLENGE_TWIN && challenge == CHALLENGE_TWIN_OF);
    CtlTextSetColor(label, active ? LABEL_CHALLENGE : 0);
}

void CreateTag (const Tag & tag) {
    FrameSetMouseFlags(tag.frameId, 0, (uint32_t) -1);
    const GmMapLocationFlags flags = GmMapGetLocationFlags(tag.mission);
    if (flags & GM_MAP_LOCATION_LABEL) {
        const FrameId label = FrameCreate(tag.frameId, CHILD_STYLES, GM_MAP_LOCATION_CHILD_LABEL, CtlTextProc,
                                          (void *) NameText(tag.mission), nullptr);
        FrameSetLayer(label, 1);
        FrameSetTextStyle(label, (flags & GM_MAP_LOCATION_ICON) ? LABEL_STYLE_ICON : LABEL_STYLE_NO_ICON);
    }
    IconRule(tag);
    LabelColour(tag);
    FrameRegisterMsg(tag.frameId, UI_MSG_PARTY_MODE_CHANGED);
    FrameRegisterMsg(tag.frameId, UI_MSG_QUEST_MARKER_ACTIVATED);
    FrameRegisterMsg(tag.frameId, UI_MSG_QUEST_ACTIVE_CLEARED);
}

MathVec2 MeasureTag (FrameId frameId) {
    const FrameId  icon  = FrameGetChild(frameId, GM_MAP_LOCATION_CHILD_ICON);
    const FrameId  label = FrameGetChild(frameId, GM_MAP_LOCATION_CHILD_LABEL);
    const MathVec2 l     = label ? FrameMeasure(label, { 0, 0 }) : MathVec2{};
    if (!icon)
        return l;
    const MathVec2 i = FrameMeasure(icon, { 0, 0 });
    return { std::max(i.x, l.x), i.y + 2 * l.y };
}

void PlaceTag (FrameId frameId, const MathVec2 & size) {
    if (size.x == 0 || size.y == 0)
        return;
    for (FrameChildCode code : { GM_MAP_LOCATION_CHILD_LABEL, GM_MAP_LOCATION_CHILD_ICON }) {
        MathRect margins = { 0, 0, size.x, size.y };
        if (const FrameId child = FrameGetChild(frameId, code))
            FramePlaceInMargins(child, PLACE_FLAGS, &margins, nullptr);
    }
}

void CheckLook (uintptr_t look) {
    if (look > 1)
        ErrorAssert("No valid case for switch variable 'msg'", __FILE__, __LINE__);
}

} // namespace

int MapLocationImageProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * icon = hdr.param ? (Icon *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            LocationImageListsCreate();
            return 0;
        case FRAME_MSG_CLASS_SHUTDOWN:
            LocationImageListsDestroy();
            return 0;
        case FRAME_MSG_CREATE:
            icon          = new Icon;
            icon->frameId = hdr.frameId;
            icon->mission = CreateMission(msg);
            *hdr.param    = icon;
            CreateIcon(icon);
            break;
        case FRAME_MSG_DESTROY:
            delete icon;
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_HIT_TEST:
            if (IgnoresMouse(*icon)) {
                *((const FrameMsgHitTest *) msg)->result = FRAME_ELEMENT_NONE;
                return 1;
            }
            break;
        case FRAME_MSG_MOUSE_DOWN: {
            const auto & mouse = *(const FrameMouseMsg *) msg;
            if (mouse.button == 0)
                FrameNotify(hdr.frameId, GM_MAP_LOCATION_NOTIFY_CLICK + (mouse.doubleClick & 1), 0, nullptr);
            return 1;
        }
        case FRAME_MSG_MOUSE_HOVER:
        case UI_MSG_PARTY_MODE_CHANGED:
            Rebuild(icon);
            break;
        case FRAME_MSG_RECT_CHANGED: {
            const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
            PlaceImages(*icon, size);
            break;
        }
        case FRAME_MSG_MEASURE:
            *((const FrameMsgMeasure *) msg)->answer = MeasureIcon(*icon);
            return 1;
        case FRAME_MSG_TIMER:
            Pulse(*icon, ((const FrameMsgTimer *) msg)->code);
            return 1;
        case GM_MAP_LOCATION_MSG_MISSION:
            *(uint32_t *) reply = icon->mission;
            return 1;
        case GM_MAP_LOCATION_MSG_LOOK: {
            const uint32_t look = (uint32_t) FrameMsgValue(msg);
            if (look != icon->overview) {
                icon->overview = look;
                Rebuild(icon);
                FrameInvalidateLayout(hdr.frameId);
            }
            return 1;
        }
        case UI_MSG_GUILD_HALL_CHANGED:
            GuildHallChanged(icon);
            return 1;
        case UI_MSG_QUEST_DELETED: {
            const uint32_t quest = ((const UiMsgCharWord *) msg)->value;
            if (quest == icon->mission && CharCliGetBonusBits()->BitTest(quest))
                Rebuild(icon);
            return 1;
        }
        case UI_MSG_QUEST_COMPLETE_MISSION_MEDAL:
        case UI_MSG_QUEST_COMPLETE_MISSION_NON_MEDAL:
            if (MissionCliGetMissionId() == icon->mission)
                Rebuild(icon);
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

int MapLocationTagProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * tag = hdr.param ? (Tag *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            tag        = new Tag{ hdr.frameId, CreateMission(msg) };
            *hdr.param = tag;
            CreateTag(*tag);
            break;
        case FRAME_MSG_DESTROY:
            delete tag;
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_CHILD_NOTIFY: {
            const auto & note = *(const FrameNotifyMsg *) msg;
            // The label's decoded text arrives as notification 6 too.
            if (note.childCode == GM_MAP_LOCATION_CHILD_ICON && note.value == 0 &&
                (note.notifyId == GM_MAP_LOCATION_NOTIFY_CLICK || note.notifyId == GM_MAP_LOCATION_NOTIFY_DOUBLE_CLICK)) {
                FrameNotify(hdr.frameId, note.notifyId, 0, nullptr);
                return 1;
            }
            break;
        }
        case FRAME_MSG_RECT_CHANGED:
            PlaceTag(hdr.frameId, ((const FrameMsgRectChanged *) msg)->clientSize);
            break;
        case FRAME_MSG_MEASURE:
            *((const FrameMsgMeasure *) msg)->answer = MeasureTag(hdr.frameId);
            return 1;
        case GM_MAP_LOCATION_MSG_MISSION:
            UI_ASSERT_NAMED(reply, "mission");
            *(uint32_t *) reply = tag->mission;
            return 1;
        case GM_MAP_LOCATION_MSG_LOOK: {
            CheckLook(FrameMsgValue(msg));
            if (const FrameId label = FrameGetChild(hdr.frameId, GM_MAP_LOCATION_CHILD_LABEL))
                FrameShow(label, FrameMsgValue(msg) == 0);
            if (const FrameId icon = FrameGetChild(hdr.frameId, GM_MAP_LOCATION_CHILD_ICON))
                FrameSendMsg(icon, GM_MAP_LOCATION_MSG_LOOK, msg, nullptr);
            return 1;
        }
        case UI_MSG_PARTY_MODE_CHANGED:
            IconRule(*tag);
            return 1;
        case UI_MSG_QUEST_MARKER_ACTIVATED:
        case UI_MSG_QUEST_ACTIVE_CLEARED:
            LabelColour(*tag);
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
