// Page tables of the account flows.

#include "client/ui/account/actpages.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"

namespace {

constexpr uint32_t ACTPG_GAME_BUTTON = 0x20000;

} // namespace

void ActPagesRefresh (FrameId frameId, const ActPageRow rows[], unsigned count, const UiInterfaceState & state) {
    const int32_t current = state.GetState();
    UI_ASSERT_NAMED(state.ValidateState(current), "m_state.ValidateState(state)");
    const bool hasBack = state.GetBackState() != -1;
    const bool hasNext = state.GetNextState() != -1;
    for (unsigned i = 0; i < count; ++i) {
        const ActPageRow & row  = rows[i];
        FrameId            page = FrameGetChild(frameId, row.code);
        const bool shown = (row.states >> current & 1) && (!(row.flags & ACT_PAGE_NEEDS_BACK) || hasBack);
        if (!shown) {
            if (page)
                FrameShow(page, false);
            continue;
        }
        if (!page) {
            page = row.create(frameId, row.code, row.name);
            if (row.border)
                FrameSubclass(page, UiPanelProc, 0);
            FrameSetLayer(page, row.layer);
        }
        FrameShow(page, true);
        if ((row.flags & ACT_PAGE_FOCUS) && !FrameIsAncestor(page, FrameGetFocus()))
            FrameSetFocus(page);
        FrameEnable(page, !(row.flags & ACT_PAGE_NEEDS_NEXT) || hasNext);
    }
}

void ActPagesDisable (FrameId frameId, const ActPageRow rows[], unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        if (const FrameId page = FrameGetChild(frameId, rows[i].code))
            FrameEnable(page, false);
    }
}

FrameId ActPagesCreateButton (FrameId parent, FrameChildCode code, const wchar_t * name, uint32_t styles,
                              unsigned textId) {
    const FrameId button = FrameCreate(parent, styles | ACTPG_GAME_BUTTON, code, UiCtlBtnProc, nullptr, name);
    CtlBtnSetText(button, TextEncode(textId));
    return button;
}
