// The attributes window: the controlled character's doll, name and
// professions over the experience bar, and the account, factions and titles
// pages. It reopens on the page that was shown when it last closed.

#include "client/ui/game/attrib/attrib_local.h"

#include "client/char/charcli.h"
#include "client/char/chcliquery.h"
#include "client/const/constchar.h"
#include "client/mission/mscli.h"
#include "client/present/av.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/gmagentdoll.h"
#include "engine/controls/ctlpage.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"
#include "engine/text/text.h"

namespace {

constexpr uint32_t WINDOW_STATS_STYLES  = 0x100;
constexpr uint32_t WINDOW_DOLL_STYLES   = 0x2100;
constexpr uint32_t WINDOW_PAGES_STYLES  = 0x100;
constexpr uint32_t WINDOW_TEXT_STYLES   = 0x80100;
constexpr uint32_t WINDOW_VIEW_STYLES   = 0x20000;
constexpr int      WINDOW_NAME_STYLE    = 8;
constexpr int      WINDOW_PROF_STYLE    = 7;
constexpr float    WINDOW_DOLL_SIDE     = 52;
constexpr unsigned WINDOW_TEXT_PROFESSIONS = 767;
constexpr unsigned WINDOW_TEXT_FACTIONS = 27539;
constexpr unsigned WINDOW_TEXT_TITLES   = 27540;
constexpr unsigned WINDOW_TEXT_ACCOUNT  = 61659;

// The page the tab control showed when the last window closed.
FrameChildCode s_attributesPage = ATTRIB_PAGE_FACTIONS;

struct AttribWindow {
    FrameId frameId;
};

FrameId WindowChild (FrameId window, FrameChildCode code) {
    return FrameGetChild(window, code);
}

void WindowUpdateProfessions (FrameId window) {
    const FrameId line      = WindowChild(window, ATTRIB_WINDOW_CHILD_PROFESSIONS);
    unsigned      primary   = 0;
    unsigned      secondary = 0;
    AvGetCharProfessions(CharCliAgentGetControlled(), &primary, &secondary);
    if (primary && secondary) {
        CtlTextSetCodedText(line, TextEncodeParams(WINDOW_TEXT_PROFESSIONS,
                                                   { { TEXT_PARAM_CODED_FIRST, TextEncode(ConstCharGetProfessionTextId(primary)) },
                                                     { TEXT_PARAM_CODED_FIRST + 1,
                                                       TextEncode(ConstCharGetProfessionTextId(secondary)) } }));
    }
    else if (primary)
        CtlTextSetCodedText(line, TextEncode(ConstCharGetProfessionTextId(primary)));
    else
        CtlTextSetText(line, L"");
}

void WindowCreate (const FrameMsgHdr & hdr) {
    UI_ASSERT_NAMED(!*hdr.param, "!*hdr.param");
    *hdr.param           = new AttribWindow{ hdr.frameId };
    const FrameId window = hdr.frameId;
    FrameCreate(window, WINDOW_STATS_STYLES, ATTRIB_WINDOW_CHILD_STATS, AttribStatsProc, nullptr, nullptr);

    const FrameId doll  = FrameCreate(window, WINDOW_DOLL_STYLES, ATTRIB_WINDOW_CHILD_DOLL, GmAgentDollProc, nullptr,
                                      nullptr);
    const uint32_t agent = CharCliAgentGetControlled();
    FrameSendMsg(doll, GM_AGENT_DOLL_MSG_SET_AGENT, (void *) &agent, nullptr);
    const GmAgentDollView   view   = { 0, 1 };
    const GmAgentDollCamera camera = { { 0, 0 }, 14 };
    FrameSendMsg(doll, GM_AGENT_DOLL_MSG_SET_VIEW, (void *) &view, nullptr);
    FrameSendMsg(doll, GM_AGENT_DOLL_MSG_SET_CAMERA, (void *) &camera, nullptr);

    const FrameId pages = FrameCreate(window, WINDOW_PAGES_STYLES, ATTRIB_WINDOW_CHILD_PAGES, UiCtlPageProc, nullptr,
                                      nullptr);
    CtlPageAddPage(pages, { TextEncode(WINDOW_TEXT_FACTIONS), 0, ATTRIB_PAGE_FACTIONS, AttribFactionsProc, nullptr });
    CtlPageAddPage(pages, { TextEncode(WINDOW_TEXT_TITLES), 0, ATTRIB_PAGE_TITLES, AttribTitlesProc, nullptr });
    const FrameId account = CtlPageAddPage(pages, { TextEncode(WINDOW_TEXT_ACCOUNT), WINDOW_VIEW_STYLES,
                                                    ATTRIB_PAGE_ACCOUNT, UiCtlViewProc, nullptr });
    CtlViewSetPage(account, 0, AttribAccountPageProc, nullptr);

    const FrameId professions = FrameCreate(window, WINDOW_TEXT_STYLES, ATTRIB_WINDOW_CHILD_PROFESSIONS, CtlTextProc,
                                            nullptr, nullptr);
    FrameSetTextStyle(professions, WINDOW_PROF_STYLE);
    const FrameId name = FrameCreate(window, WINDOW_TEXT_STYLES, ATTRIB_WINDOW_CHILD_NAME, CtlTextProc, nullptr,
                                     nullptr);
    FrameSetTextStyle(name, WINDOW_NAME_STYLE);
    // Empty until the server named the player.
    const CodedText playerName = CharCliPlayerGetName(MissionCliGetPlayerId());
    if (playerName && *playerName)
        CtlTextSetCodedText(name, playerName);

    FrameSendMsg(pages, CTL_PAGE_MSG_SELECT, FrameMsgFromValue((uintptr_t) s_attributesPage), nullptr);
    WindowUpdateProfessions(window);
    FrameRegisterMsg(window, UI_MSG_AGENT_PROFESSIONS_CHANGED);
}

void WindowLayout (FrameId window, const MathVec2 & size) {
    MathRect           margins = { 0, 0, size.x, size.y };
    FrameMarginsParams doll    = { FrameMarginsParams::WIDTH_GIVEN | FrameMarginsParams::HEIGHT_GIVEN,
                                   WINDOW_DOLL_SIDE, WINDOW_DOLL_SIDE };
    FramePlaceInMargins(WindowChild(window, ATTRIB_WINDOW_CHILD_DOLL), FRAME_PLACE_CONSUME_W | FRAME_PLACE_TOP |
                        FRAME_PLACE_LEFT, &margins, &doll);
    FrameMarginsShrink(10, FRAME_EDGE_LEFT, &margins);
    FrameMarginsShrink(8, FRAME_EDGE_TOP, &margins);
    FramePlaceInMargins(WindowChild(window, ATTRIB_WINDOW_CHILD_NAME), FRAME_PLACE_CONSUME_H | FRAME_PLACE_TOP |
                        FRAME_PLACE_LEFT, &margins, nullptr);
    FrameMarginsShrink(6, FRAME_EDGE_TOP, &margins);
    FramePlaceInMargins(WindowChild(window, ATTRIB_WINDOW_CHILD_PROFESSIONS), FRAME_PLACE_CONSUME_H | FRAME_PLACE_TOP |
                        FRAME_PLACE_LEFT, &margins, nullptr);
    const float lines  = size.y - margins.y1;  // the frame's y axis points up
    const float header = doll.outHeight > lines ? doll.outHeight : lines;
    margins            = { 0, 0, size.x, size.y };
    FrameMarginsShrink(header + 2, FRAME_EDGE_TOP, &margins);
    FramePlaceInMargins(WindowChild(window, ATTRIB_WINDOW_CHILD_STATS), FRAME_PLACE_CONSUME_H | FRAME_PLACE_FILL_H |
                        FRAME_PLACE_TOP, &margins, nullptr);
    FrameMarginsShrink(4, FRAME_EDGE_TOP, &margins);
    FramePlaceInMargins(WindowChild(window, ATTRIB_WINDOW_CHILD_PAGES), FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V,
                        &margins, nullptr);
}

} // namespace

int AttributesProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            WindowCreate(hdr);
            break;
        case FRAME_MSG_DESTROY:
            delete (AttribWindow *) *hdr.param;
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_CHILD_NOTIFY: {
            const auto & notify = *(const FrameNotifyMsg *) msg;
            if (notify.childCode == ATTRIB_WINDOW_CHILD_PAGES && notify.notifyId == FRAME_NOTIFY_DESTROYED) {
                int32_t page = -1;
                FrameSendMsg(notify.childId, CTL_PAGE_MSG_GET_CURRENT, nullptr, &page);
                if (page >= 0)
                    s_attributesPage = page;
            }
            break;
        }
        case FRAME_MSG_RECT_CHANGED:
            WindowLayout(hdr.frameId, ((const FrameMsgRectChanged *) msg)->clientSize);
            return 1;
        case UI_MSG_AGENT_PROFESSIONS_CHANGED:
            if (((const AvProfessionsMsg *) msg)->agent == CharCliAgentGetControlled())
                WindowUpdateProfessions(hdr.frameId);
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
