// The map info dialog: its children by form, the travel destination that
// the district chooser and the port list change, the texts of a contested
// location and the callout to the clicked location.

#include "client/ui/game/map/gmmapinfo.h"

#include "client/const/constchar.h"
#include "client/const/constmission.h"
#include "client/guild/guildcli.h"
#include "client/ui/controls/uictldecor.h"
#include "client/ui/controls/uictldistrict.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/controls/gmctlguildtabard.h"
#include "client/ui/game/map/gmmaphelpers.h"
#include "client/ui/game/map/gmmapwindow_local.h"
#include "client/ui/uiapi.h"
#include "client/ui/uiart.h"
#include "client/ui/uimissionpicture.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctltextselectable.h"
#include "engine/frame/frdraw.h"

namespace {

enum : FrameChildCode {
    CHILD_BORDER   = 0,
    CHILD_CANCEL   = 1,
    CHILD_TRAVEL   = 2,
    CHILD_DISTRICT = 3,
    CHILD_GAP      = 4,
    CHILD_PORTS    = 5,
    CHILD_PICTURE  = 6,
    CHILD_TABARD   = 7,
    CHILD_DESC     = 8,
    CHILD_PORTS_TITLE = 9,
    CHILD_TITLE    = 10,
};

constexpr unsigned TEXT_CANCEL      = 24;
constexpr unsigned TEXT_TRAVEL      = 687;
constexpr unsigned TEXT_PORTS       = 697;
constexpr unsigned TEXT_HELD        = 692;  // parameter 10: text 510 of the guild
constexpr unsigned TEXT_GUILD       = 510;  // parameters 7 and 8: the guild's name and tag
constexpr unsigned TEXT_FACTION     = 694;  // parameter 11: the faction's name, 1: the value
constexpr unsigned TEXT_UNHELD      = 693;
constexpr unsigned TEXT_INFO_SEPARATOR   = 2;
constexpr unsigned TEXT_NO_FACTION  = 3;
constexpr unsigned TEXT_PARAGRAPH   = 7;
constexpr uint32_t CLASS_FLAGS      = 0x28;
constexpr uint32_t CANCEL_STYLES    = 0x222000;
constexpr uint32_t TRAVEL_STYLES    = 0x224000;
constexpr uint32_t DISTRICT_STYLES  = 4096;
constexpr uint32_t PORTS_STYLES     = 0x20000 | CTL_FRAMELIST_STYLE_SELECT_NEXT | CTL_FRAMELIST_STYLE_AUTO_SELECT;
constexpr uint32_t PORT_ITEM_STYLES = 0x4000;
constexpr uint32_t PICTURE_STYLES   = 4096;
constexpr uint32_t DESC_STYLES      = 0x20000;
constexpr uint32_t PORTS_TITLE_STYLES = 0x80000;
constexpr uint32_t TITLE_STYLES     = 0xA4000;
constexpr int      TITLE_TEXT_STYLE = 8;
constexpr uint32_t TABARD_ART       = 175175;
constexpr uint32_t TABARD_ART_FLAGS = 7;
constexpr MathRect TABARD_INSETS    = { 8, 5, 8, 8 };

class MapInfo : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) {
        query->baseProc  = UiCtlDlgProc;
        query->baseFlags = CLASS_FLAGS;
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void *, void * reply, int * result) {
        if (hdr.msgId == GM_MAP_INFO_MSG_DESTINATION) {
            UI_ASSERT_NAMED(reply, "travelDestination");
            *(GmMapInfoDestination *) reply = { m_language, m_district, m_mission, m_territory };
            *result                         = 1;
            return true;
        }
        if (hdr.msgId == UI_MSG_GUILD_HALL_CHANGED) {
            Refresh();
            *result = 1;
            return true;
        }
        return false;
    }

    void OnCreate (void * msg) override;
    void OnNcDraw (void * msg) override;
    void OnChildNotify (void * msg) override;

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    CreateChildren (uint32_t mission, bool ported);
    void    SetTravelMission (uint32_t mission);
    void    Refresh ();
    void    SetDescription (const ConstMissionClientData & data, const GuildLocation * location);

    uint32_t m_language  = DISTRICT_LANGUAGE_NONE;
    int32_t  m_district  = -1;
    uint32_t m_mission   = MISSIONS;
    int32_t  m_territory = DISTRICT_TERRITORY_NONE;
    MathVec2 m_callout{};
};

FrameId CreateInfoButton (FrameId parent, FrameChildCode code, uint32_t styles, unsigned text, const wchar_t name[]) {
    const FrameId button = FrameCreate(parent, styles, code, UiCtlBtnProc, nullptr, name);
    CtlBtnSetText(button, TextEncode(text));
    return button;
}

void MapInfo::CreateChildren (uint32_t mission, bool ported) {
    const FrameId f      = m_frameId;
    const FrameId border = FrameCreate(f, 0, CHILD_BORDER, UiCtlPageFrameProc, nullptr, L"BorderThumb");
    FrameSetLayer(border, 2);
    CreateInfoButton(f, CHILD_CANCEL, CANCEL_STYLES, TEXT_CANCEL, L"BtnCancel");
    CreateInfoButton(f, CHILD_TRAVEL, TRAVEL_STYLES, TEXT_TRAVEL, L"BtnTravel");
    if (ConstMissionGetClientData(mission).mapType != GM_MAP_MISSION_TYPE_HALL)
        FrameCreate(f, DISTRICT_STYLES, CHILD_DISTRICT, UiCtlDistrictProc, nullptr, L"District");
    const FrameId picture = FrameCreate(f, PICTURE_STYLES, CHILD_PICTURE, UiMissionPictureProc,
                                        (void *) (uintptr_t) MISSIONS, L"ImgThumb");
    FrameSetLayer(picture, 0);
    const FrameId tabard = FrameCreate(f, 0, CHILD_TABARD, MapInfoTabardProc, nullptr, L"TabardAlliance");
    FrameSetLayer(tabard, 1);
    FrameCreate(f, DESC_STYLES, CHILD_DESC, CtlTextMlProc, nullptr, L"TxtDesc");
    const FrameId title = FrameCreate(f, TITLE_STYLES, CHILD_TITLE, CtlTextProc, nullptr, L"TxtTitle");
    FrameSetTextStyle(title, TITLE_TEXT_STYLE);
    if (!ported)
        return;
    FrameCreate(f, UI_DECOR_STYLE_GAP, CHILD_GAP, UiCtlDecorProc, nullptr, L"GapPorts");
    const FrameId portsTitle = FrameCreate(f, PORTS_TITLE_STYLES, CHILD_PORTS_TITLE, CtlTextProc,
                                           (void *) TextEncode(TEXT_PORTS), L"TxtPorts");
    FrameSetTextStyle(portsTitle, TITLE_TEXT_STYLE);
    const FrameId list = FrameCreate(f, PORTS_STYLES, CHILD_PORTS, CtlFrameListSelectProc, nullptr, L"ListPorts");

    // Only the ports that lead out of this world.
    TArray<uint32_t> ports;
    const uint32_t   world = ConstMissionGetClientData(mission).worldMapGroup;
    GmMapGetPortList(world, &ports);
    UI_ASSERT_NAMED(ports.Count(), "portList.Count()");
    for (uint32_t port : ports) {
        if (ConstMissionGetClientData(port).worldMapGroup == world)
            continue;
        const CtlFrameListItem item = { PORT_ITEM_STYLES, (FrameChildCode) port, UiCtlTextSelectableProc,
                                        (void *) TextEncode(ConstMissionGetClientData(port).nameTextId) };
        FrameSendMsg(list, CTL_FRAMELIST_MSG_ADD_ITEM, (void *) &item, nullptr);
    }
}

void MapInfo::OnCreate (void * msg) {
    const auto * create = (const GmMapInfoCreate *) *(void **) msg;
    UI_ASSERT_NAMED(create, "msg.createParam");
    const ConstMissionClientData & data   = ConstMissionGetClientData(create->mission);
    const bool                     ported = (data.flags & GM_MAP_MISSION_PORTED) != 0;
    // A guild hall is never reached through a port.
    ASSERT(!(ported && data.mapType == GM_MAP_MISSION_TYPE_HALL));
    CreateChildren(create->mission, ported);
    FrameSetForm(m_frameId, data.mapType == GM_MAP_MISSION_TYPE_HALL ? L"GmMapInfo-GuildHall"
                            : ported                          ? L"GmMapInfo-UsingPortList"
                                                              : L"GmMapInfo");
    m_callout = { create->x, create->y };
    uint32_t travel = create->mission;
    if (ported) {
        CtlFrameListSelection selection = {};
        FrameSendMsg(Child(CHILD_PORTS), CTL_FRAMELIST_MSG_GET_SELECTION, nullptr, &selection);
        UI_ASSERT_NAMED(selection.selected, "haveSelection");
        travel = selection.code;
    }
    SetTravelMission(travel);
    FrameRegisterMsg(m_frameId, UI_MSG_GUILD_HALL_CHANGED);
}

void MapInfo::SetTravelMission (uint32_t mission) {
    unsigned territory, language;
    UiGetPreferredDistrict(mission, &territory, &language);
    m_mission   = mission;
    m_territory = (int32_t) territory;
    m_language  = language;
    m_district  = 0;
    Refresh();
}

void MapInfo::SetDescription (const ConstMissionClientData & data, const GuildLocation * location) {
    TArray<wchar_t> text;
    if (location) {
        const wchar_t * guild = TextEncodeParams(TEXT_GUILD, { { TEXT_PARAM_LITERAL_FIRST, location->guildName },
                                                              { TEXT_PARAM_LITERAL_FIRST + 1, location->tag } });
        TextEncodeParamsToBuffer(&text, TEXT_HELD, { { TEXT_PARAM_CODED_FIRST, guild } });
        TextAppendToBuffer(&text, TEXT_INFO_SEPARATOR);
        const unsigned faction = location->side <= 1 ? ConstCharGetFactionTextId(location->side) : TEXT_NO_FACTION;
        TextAppendParamsToBuffer(&text, TEXT_FACTION, { { TEXT_PARAM_CODED_FIRST + 1, TextEncode(faction) },
                                                        { TEXT_PARAM_NUMBER_FIRST, location->value } });
        TextAppendToBuffer(&text, TEXT_PARAGRAPH);
        TextAppendToBuffer(&text, data.descTextId);
    }
    else if (data.frontierThreshold) {
        TextEncodeToBuffer(&text, TEXT_UNHELD);
        TextAppendToBuffer(&text, TEXT_PARAGRAPH);
        TextAppendToBuffer(&text, data.descTextId);
    }
    else
        TextEncodeToBuffer(&text, data.descTextId);
    CtlTextMlSetCodedText(Child(CHILD_DESC), text.Ptr());
}

void MapInfo::Refresh () {
    const ConstMissionClientData & data     = ConstMissionGetClientData(m_mission);
    const GuildLocation *          location = data.frontierThreshold ? GuildCliFindLocation(m_mission) : nullptr;
    if (const FrameId district = Child(CHILD_DISTRICT)) {
        const District current = { GmMapSuccessorMission(m_mission), m_territory, m_language, (uint32_t) m_district };
        FrameSendMsg(district, UI_CTL_DISTRICT_MSG_SET_CURRENT, (void *) &current, nullptr);
    }
    FrameSendMsg(Child(CHILD_PICTURE), UI_MISSION_PICTURE_MSG_SET, FrameMsgFromValue(m_mission), nullptr);
    CtlTextSetCodedText(Child(CHILD_TITLE), TextEncode(data.nameTextId));
    SetDescription(data, location);
    const FrameId tabard = Child(CHILD_TABARD);
    FrameShow(tabard, location != nullptr);
    if (location) {
        UiTabardRequest request = { 0, location->cape };
        FrameSendMsg(tabard, FRAME_MSG_EX, &request, nullptr);
    }
}

void MapInfo::OnNcDraw (void * msg) {
    const auto & paint = *(const FrameMsgPaint *) msg;
    if (paint.layerMask & 1)
        GmMapBuildCallout(m_frameId, paint.frameRect, m_callout);
}

void MapInfo::OnChildNotify (void * msg) {
    const auto & note = *(const FrameNotifyMsg *) msg;
    switch (note.childCode) {
        case CHILD_CANCEL:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                FrameDestroy(m_frameId);
            break;
        case CHILD_TRAVEL:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                FrameNotify(m_frameId, GM_MAP_INFO_NOTIFY_TRAVEL, 0, nullptr);
            break;
        case CHILD_DISTRICT:
            if (note.notifyId == UI_CTL_DISTRICT_NOTIFY_CHOSEN && note.param) {
                const auto & chosen = *(const District *) note.param;
                m_territory         = chosen.territory;
                m_language          = chosen.language;
                m_district          = (int32_t) chosen.instance;
            }
            break;
        case CHILD_PORTS:
            if (note.notifyId == CTL_FRAMELIST_NOTIFY_SELECT)
                SetTravelMission((uint32_t) note.value);
            else if (note.notifyId == CTL_FRAMELIST_NOTIFY_ITEM) {
                const auto & item = *(const FrameNotifyMsg *) note.value;
                if (item.notifyId == CTL_TEXTSEL_NOTIFY_ACTIVATE && (((const FrameMouseMsg *) item.value)->doubleClick & 1))
                    FrameNotify(m_frameId, GM_MAP_INFO_NOTIFY_TRAVEL, 0, nullptr);
            }
            break;
        default: break;
    }
}

} // namespace

int MapInfoTabardProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = UiGuildTabardProc;
            return 0;
        case FRAME_MSG_PAINT: {
            const auto & paint = *(const FrameMsgPaint *) msg;
            if (paint.layerMask & 1)
                FrameDrawArtFrame(hdr.frameId, paint.frameRect, UiArtName(TABARD_ART), { 32, 32 }, UI_ART_TEX_OP,
                                  TABARD_ART_FLAGS, 0, nullptr);
            break;
        }
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = TABARD_INSETS;
            return 1;
        default: break;
    }
    return FrameDefProc(hdr, msg, reply);
}

int MapInfoProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<MapInfo>(hdr, msg, reply);
}
