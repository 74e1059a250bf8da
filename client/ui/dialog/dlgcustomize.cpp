// The window layout page. The game view names its heads-up windows when the
// page asks (UI_MSG_HUD_CUSTOMIZE_BEGIN); the page keeps each window's
// preference as it was then, so that Restore can bring all of them back, and
// lays one placement overlay over each. The overlays leave with the page: it
// broadcasts UI_MSG_HUD_CUSTOMIZE_END as it goes.

#include "client/ui/dialog/dlgcustomize.h"
#include "client/ui/dialog/dlgcustomize_local.h"
#include "client/ui/dialog/dlgoptions.h"

#include "client/pref/pref.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictlplace.h"
#include "client/ui/game/gmview.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"
#include "engine/text/text.h"
#include "base/rtl/array.h"

#include <algorithm>

namespace {

constexpr uint32_t DLGCUST_BUTTON_STYLES  = 0x20100;
constexpr uint32_t DLGCUST_TEXT_STYLES    = FRAME_STYLE_PARENT_LAYOUT;
constexpr uint32_t DLGCUST_VIEW_STYLES    = 0x20000;
constexpr uint32_t DLGCUST_OVERLAY_STYLES = FRAME_STYLE_HIDDEN;
constexpr int      DLGCUST_HEADER_STYLE   = 8;
constexpr float    DLGCUST_COLUMN_WIDTH   = 210;
constexpr float    DLGCUST_BUTTON_WIDTH   = 140;
constexpr unsigned DLGCUST_ENTRY_CHUNK    = 9;

constexpr unsigned DLGCUST_TEXT_RESET     = 41930;
constexpr unsigned DLGCUST_TEXT_RESTORE   = 41982;
constexpr unsigned DLGCUST_TEXT_A         = 758;
constexpr unsigned DLGCUST_TEXT_B         = 760;
constexpr unsigned DLGCUST_TEXT_HEADER    = 38704;

struct DlgCustomizeEntry {
    FrameChildCode hudCode;
    unsigned       prefId;
    PrefWindow     recorded;
};

class CDlgCustomize final : public UiCtlInstance {
public:
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int *) {
        if (hdr.msgId != UI_MSG_PREF_WINDOW_CHANGED)
            return false;
        OnPrefChanged(((const PrefWindowChangeMsg *) msg)->id);
        return true;
    }

    void OnCreate (void *) override {
        UiMsgHudCustomizeBegin record = {};
        FrameBroadcastMsg(UI_MSG_HUD_CUSTOMIZE_BEGIN, &record, nullptr);

        CreateButton(DLG_CUSTOMIZE_CHILD_RESET, DLGCUST_TEXT_RESET);
        FrameEnable(CreateButton(DLG_CUSTOMIZE_CHILD_RESTORE, DLGCUST_TEXT_RESTORE), false);
        FrameCreate(m_frameId, DLGCUST_TEXT_STYLES, DLG_CUSTOMIZE_CHILD_TEXT_A, CtlTextProc,
                    (void *) TextEncode(DLGCUST_TEXT_A), nullptr);
        FrameCreate(m_frameId, DLGCUST_TEXT_STYLES, DLG_CUSTOMIZE_CHILD_TEXT_B, CtlTextProc,
                    (void *) TextEncode(DLGCUST_TEXT_B), nullptr);
        FrameSetTextStyle(FrameCreate(m_frameId, DLGCUST_TEXT_STYLES, DLG_CUSTOMIZE_CHILD_HEADER, CtlTextProc,
                                      (void *) TextEncode(DLGCUST_TEXT_HEADER), nullptr),
                          DLGCUST_HEADER_STYLE);
        const FrameId view = FrameCreate(m_frameId, DLGCUST_VIEW_STYLES, DLG_CUSTOMIZE_CHILD_LIST, UiCtlViewProc,
                                         nullptr, nullptr);
        FrameSubclass(view, UiCtlPanelProc, UI_CTL_PANEL_CLASS_INSET);
        CtlViewSetPage(view, 0, DlgCustomizeListProc, &record);

        const unsigned count = record.frameId ? record.windowCount : 0;
        for (unsigned i = 0; i < count; ++i) {
            DlgCustomizeEntry entry = { record.childCodes[i], record.prefIds[i], {} };
            PrefGetWindow(entry.prefId, &entry.recorded);
            m_entries.Add(entry);
        }
        for (unsigned i = 0; i < m_entries.Count(); ++i) {
            const UiCtlPlaceCreate create = { m_entries[i].hudCode, m_entries[i].prefId };
            FrameCreate(record.frameId, DLGCUST_OVERLAY_STYLES, record.overlayChildFirst + (FrameChildCode) i,
                        UiCtlPlaceProc, (void *) &create, nullptr);
        }
        FrameEnable(Child(DLG_CUSTOMIZE_CHILD_RESET), AnyNotDefault());
        FrameRegisterMsg(m_frameId, UI_MSG_PREF_WINDOW_CHANGED);
    }

    void OnDestroy () override { FrameBroadcastMsg(UI_MSG_HUD_CUSTOMIZE_END, nullptr, nullptr); }

    void OnChildNotify (void * msg) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        if (note.notifyId != CTL_NOTIFY_CLICKED)
            return;
        if (note.childCode == DLG_CUSTOMIZE_CHILD_RESET) {
            for (unsigned i = m_entries.Count(); i--;)
                PrefResetWindow(m_entries[i].prefId);
            FrameEnable(note.childId, false);
        }
        else if (note.childCode == DLG_CUSTOMIZE_CHILD_RESTORE) {
            for (const DlgCustomizeEntry & entry : m_entries)
                PrefSetWindow(entry.prefId, entry.recorded);
            FrameEnable(note.childId, false);
        }
    }

    void OnResize (void * msg) override {
        const MathVec2 & size = ((const FrameMsgRectChanged *) msg)->clientSize;
        if (size.x > 0 && size.y > 0)
            LayOut(size);
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }

    FrameId CreateButton (FrameChildCode code, unsigned text) {
        const FrameId id = FrameCreate(m_frameId, DLGCUST_BUTTON_STYLES, code, UiCtlBtnProc, nullptr, nullptr);
        CtlBtnSetText(id, TextEncode(text));
        return id;
    }

    bool AnyNotDefault () const {
        for (const DlgCustomizeEntry & entry : m_entries) {
            if (!PrefIsWindowDefault(entry.prefId))
                return true;
        }
        return false;
    }

    bool AnyMoved () const {
        for (const DlgCustomizeEntry & entry : m_entries) {
            PrefWindow current;
            PrefGetWindow(entry.prefId, &current);
            if (!PrefWindowEqual(current, entry.recorded))
                return true;
        }
        return false;
    }

    void OnPrefChanged (unsigned prefId) {
        const bool ours = std::any_of(m_entries.Ptr(), m_entries.Ptr() + m_entries.Count(),
                                      [prefId](const DlgCustomizeEntry & entry) { return entry.prefId == prefId; });
        if (!ours)
            return;
        FrameEnable(Child(DLG_CUSTOMIZE_CHILD_RESET), AnyNotDefault());
        FrameEnable(Child(DLG_CUSTOMIZE_CHILD_RESTORE), AnyMoved());
    }

    void Place (FrameChildCode code, uint32_t flags, MathRect * margins, float width = 0) {
        FrameMarginsParams params = {};
        if (width) {
            params.inputMask = FrameMarginsParams::WIDTH_GIVEN;
            params.width     = width;
        }
        FramePlaceInMargins(Child(code), flags, margins, &params);
    }

    // The texts and buttons stack down a column at the right; the list takes
    // the rest.
    void LayOut (const MathVec2 & size) {
        const float H    = FrameGetTextHeight(m_frameId);
        MathRect    rect = { 0, 0, size.x, size.y };
        Place(DLG_CUSTOMIZE_CHILD_HEADER, 0x130, &rect);
        FrameMarginsShrink(H / 2, FRAME_EDGE_BOTTOM, &rect);

        MathRect column = rect;
        column.x0       = std::max(rect.x0, size.x - DLGCUST_COLUMN_WIDTH);
        MathRect list   = rect;
        list.x1         = column.x0;
        FrameMarginsShrink(H / 2, FRAME_EDGE_LEFT, &column);
        Place(DLG_CUSTOMIZE_CHILD_TEXT_A, 0x114, &column);
        FrameMarginsShrink(H, FRAME_EDGE_TOP, &column);
        Place(DLG_CUSTOMIZE_CHILD_TEXT_B, 0x114, &column);
        FrameMarginsShrink(H, FRAME_EDGE_TOP, &column);
        Place(DLG_CUSTOMIZE_CHILD_RESET, 0x112, &column, DLGCUST_BUTTON_WIDTH);
        Place(DLG_CUSTOMIZE_CHILD_RESTORE, 0x112, &column, DLGCUST_BUTTON_WIDTH);

        FrameMarginsShrink(H / 2, FRAME_EDGE_RIGHT, &list);
        Place(DLG_CUSTOMIZE_CHILD_LIST, 0x60, &list);
    }

    TArray<DlgCustomizeEntry> m_entries{ DLGCUST_ENTRY_CHUNK };
};

} // namespace

int DlgOptCustomizeProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CDlgCustomize>(hdr, msg, reply);
}
