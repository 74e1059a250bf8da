// The options window keeps no state of its own beyond the page the player
// chose last: the pages store their settings as they change, and closing the
// window (the options key again, or its close button) simply destroys it.

#include "client/ui/dialog/dlgoptions.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlpage.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"
#include "base/rtl/program.h"

namespace {

constexpr unsigned DLGOPT_TEXT_BUILD      = 1346;
constexpr wchar_t  DLGOPT_PRODUCT_CODE[]  = L"Qv";
constexpr uint32_t DLGOPT_BUILD_EFFECT    = 16;
constexpr uint32_t DLGOPT_PAGES_STYLE     = CTL_PAGE_STYLE_MULTI_ROW;
constexpr uint32_t DLGOPT_PLACE_FLAGS     = 0x105;
constexpr uint32_t DLGOPT_PLACEMENT       = 12;
constexpr uint32_t DLGOPT_POSITION_ANCHOR = 0x12;

struct DlgOptPageDef {
    unsigned  tabTextId;
    FrameProc proc;
    bool      scrolled;
    bool      inGameOnly;
};

const DlgOptPageDef s_dlgOptPageDefs[DLG_OPTIONS_PAGES] = {
    { 38697, DlgOptGeneralProc, true, false },
    { 38700, DlgOptGraphicsProc, true, false },
    { 38701, DlgOptSoundProc, true, false },
    { 38699, DlgOptKeysProc, false, true },
    { 38698, DlgOptCustomizeProc, false, true },
};

FrameChildCode s_dlgOptRememberedPage = DLG_OPTIONS_PAGE_GENERAL;

unsigned DlgOptWindowPref (FrameId id) {
    return FrameTestStyles(id, DLG_OPTIONS_STYLE_PREGAME) ? DLG_OPTIONS_PREF_WINDOW_PREGAME
                                                           : DLG_OPTIONS_PREF_WINDOW_GAME;
}

void DlgOptBroadcastCustomize (FrameChildCode page) {
    uint32_t show = page == DLG_OPTIONS_PAGE_CUSTOMIZE;
    FrameBroadcastMsg(UI_MSG_HUD_CUSTOMIZE_SHOW, &show, nullptr);
}

// A scrolled page is a scroll view whose page is a frame list holding the
// content as its only item; its bar on the right, as the other scroll views
// of the options have it, reaches what the window's height leaves out.
void DlgOptAddPage (FrameId pages, FrameChildCode code, bool pregame) {
    const DlgOptPageDef & def     = s_dlgOptPageDefs[code];
    const bool            content = !(pregame && def.inGameOnly);
    CtlPageItem           item    = { TextEncode(def.tabTextId), 0, code, FrameDefProc, nullptr };
    if (content) {
        item.proc   = def.scrolled ? UiCtlViewProc : def.proc;
        item.styles = def.scrolled ? CTL_VIEW_STYLE_SCROLL_ON_RIGHT : 0;
    }
    const FrameId page = CtlPageAddPage(pages, item);
    if (content && def.scrolled) {
        CtlViewSetPage(page, 0, CtlFrameListProc, nullptr);
        CtlFrameListAddItem(CtlViewGetPage(page), 0, 0, def.proc, nullptr);
    }
    if (!content)
        FrameSendMsg(pages, CTL_PAGE_MSG_DISABLE_TAB, FrameMsgFromValue((uintptr_t) code), nullptr);
}

void DlgOptSelectFirstPage (FrameId id, FrameId pages) {
    if (FrameTestStyles(id, DLG_OPTIONS_STYLE_CUSTOMIZE)) {
        FrameSendMsg(pages, CTL_PAGE_MSG_SELECT, FrameMsgFromValue(DLG_OPTIONS_PAGE_CUSTOMIZE), nullptr);
        DlgOptBroadcastCustomize(DLG_OPTIONS_PAGE_CUSTOMIZE);
        return;
    }
    if (!CtlPageIsPageEnabled(pages, s_dlgOptRememberedPage))
        return;
    FrameSendMsg(pages, CTL_PAGE_MSG_SELECT, FrameMsgFromValue((uintptr_t) s_dlgOptRememberedPage), nullptr);
    DlgOptBroadcastCustomize(s_dlgOptRememberedPage);
}

void DlgOptRestorePlacement (FrameId id) {
    PrefWindow window;
    PrefGetWindow(DlgOptWindowPref(id), &window);
    if ((window.flags & ~PREF_WINDOW_VISIBLE) != DLGOPT_PLACEMENT)
        return;
    const FramePosition position = { DLGOPT_POSITION_ANCHOR, window.coords[0], window.coords[3], window.coords[2],
                                     window.coords[1] };
    FrameSetPosition(id, position);
}

void DlgOptCreate (FrameId id) {
    const CodedText build = TextEncodeParams(DLGOPT_TEXT_BUILD, { { TEXT_PARAM_NUMBER_FIRST, ProgramGetBuild() },
                                                                  { TEXT_PARAM_LITERAL_FIRST, DLGOPT_PRODUCT_CODE } });
    const FrameId   text  = FrameCreate(id, 0, DLG_OPTIONS_CHILD_BUILD, UiCtlTextProc, nullptr, nullptr);
    CtlTextSetCodedText(text, build);
    FrameSendMsg(text, CTLTEXT_MSG_SET_EFFECT, FrameMsgFromValue(DLGOPT_BUILD_EFFECT), nullptr);
    const FrameId pages = FrameCreate(id, DLGOPT_PAGES_STYLE, DLG_OPTIONS_CHILD_PAGES, UiCtlPageProc, nullptr,
                                      nullptr);
    const bool    pregame = FrameTestStyles(id, DLG_OPTIONS_STYLE_PREGAME) != 0;
    for (FrameChildCode code = 0; code < DLG_OPTIONS_PAGES; ++code)
        DlgOptAddPage(pages, code, pregame);
    DlgOptSelectFirstPage(id, pages);
    DlgOptRestorePlacement(id);
}

void DlgOptOnChildNotify (FrameId id, const FrameNotifyMsg & note) {
    if (note.childCode != DLG_OPTIONS_CHILD_PAGES || note.notifyId != CTL_PAGE_NOTIFY_SELECTED)
        return;
    if (!FrameTestStyles(id, DLG_OPTIONS_STYLE_CUSTOMIZE)) {
        int32_t current = -1;
        FrameSendMsg(note.childId, CTL_PAGE_MSG_GET_CURRENT, nullptr, &current);
        if (current >= 0)
            s_dlgOptRememberedPage = current;
    }
    DlgOptBroadcastCustomize((FrameChildCode) (intptr_t) note.value);
}

void DlgOptOnResize (FrameId id, const FrameMsgRectChanged & msg) {
    const float width = msg.clientSize.x, height = msg.clientSize.y;
    if (width == 0 || height == 0)
        return;
    MathRect margins = { 0, 0, width, height };
    FramePlaceInMargins(FrameGetChild(id, DLG_OPTIONS_CHILD_BUILD), DLGOPT_PLACE_FLAGS, &margins, nullptr);
    FrameMarginsParams params = {};
    params.inputMask          = FrameMarginsParams::HEIGHT_GIVEN;
    params.height             = margins.y1 - margins.y0;
    FramePlaceInMargins(FrameGetChild(id, DLG_OPTIONS_CHILD_PAGES), DLGOPT_PLACE_FLAGS, &margins, &params);
}

void DlgOptSavePlacement (FrameId id) {
    const unsigned pref = DlgOptWindowPref(id);
    MathVec2       pos, size, parentSize;
    FrameGetLayoutInfo(id, &pos, &size, &parentSize, nullptr);
    const PrefWindow window = {
        DLGOPT_PLACEMENT | (PrefIsWindowVisible(pref) ? PREF_WINDOW_VISIBLE : 0u),
        { pos.x, parentSize.y - (pos.y + size.y), pos.x + size.x, parentSize.y - pos.y },
    };
    PrefSetWindow(pref, window);
}

} // namespace

FrameChildCode DlgOptionsGetRememberedPage () {
    return s_dlgOptRememberedPage;
}

int DlgOptionsProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            DlgOptCreate(hdr.frameId);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            DlgOptOnChildNotify(hdr.frameId, *(const FrameNotifyMsg *) msg);
            break;
        case FRAME_MSG_RECT_CHANGED:
            DlgOptOnResize(hdr.frameId, *(const FrameMsgRectChanged *) msg);
            break;
        case FRAME_MSG_MOVE_END:
        case FRAME_MSG_RESIZE_END:
            DlgOptSavePlacement(hdr.frameId);
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
