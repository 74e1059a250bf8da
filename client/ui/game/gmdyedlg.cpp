// The dye window: four dye slots, the preview of the item to dye and the
// warning that keeps a mix the server would refuse from being applied.

#include "client/ui/game/gmdye.h"

#include "client/item/itcli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/uiapi.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldef.h"
#include "engine/controls/ctltext.h"
#include "engine/text/text.h"

namespace {

enum : FrameChildCode {
    DYE_APPLY   = 0,
    DYE_CANCEL  = 1,
    DYE_SLOT_0  = 2,
    DYE_PREVIEW = 6,
    DYE_WARNING = 8,
};

constexpr uint32_t DYE_BUTTON_STYLES  = 0x20000;
constexpr uint32_t DYE_PREVIEW_STYLES = 0x1040;
constexpr unsigned DYE_TEXT_APPLY     = 56283;
constexpr unsigned DYE_TEXT_CANCEL    = 24;
constexpr uint32_t DYE_WARNING_COLOR  = 0xFFFC423B;
constexpr uint32_t DYE_SOUND          = 91632;
constexpr int      DYE_MAX_WIDTH      = 400;
constexpr int      DYE_MAX_HEIGHT     = 600;

const wchar_t * const s_slotNames[GM_DYE_SLOTS] = { L"Dye1", L"Dye2", L"Dye3", L"Dye4" };

class DyeDlg final : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = CtlDefDlgProc; }
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    GmDyeMix Mix () const;
    void    OnSlot (unsigned slot, uint32_t dye);
    void    Check ();
    void    Apply ();

    GmDyeSlots m_slots  = {};
    uint32_t   m_code   = 0;
    uint32_t   m_itemId = 0;
};

void DyeDlg::OnCreate (void * msg) {
    const uint32_t * open = *(const uint32_t * const *) msg;
    UI_ASSERT_NAMED(open, "msg.createParam");
    m_itemId = open[1];
    const FrameId apply = FrameCreate(m_frameId, DYE_BUTTON_STYLES, DYE_APPLY, UiCtlBtnProc, nullptr, L"Apply");
    CtlBtnSetText(apply, TextEncode(DYE_TEXT_APPLY));
    const FrameId cancel = FrameCreate(m_frameId, DYE_BUTTON_STYLES, DYE_CANCEL, UiCtlBtnProc, nullptr, L"Cancel");
    CtlBtnSetText(cancel, TextEncode(DYE_TEXT_CANCEL));
    for (unsigned slot = 0; slot < GM_DYE_SLOTS; ++slot)
        FrameCreate(m_frameId, 0, DYE_SLOT_0 + slot, DyeSlotProc, nullptr, s_slotNames[slot]);
    uint32_t item = m_itemId;
    FrameCreate(m_frameId, DYE_PREVIEW_STYLES, DYE_PREVIEW, DyePreviewProc, &item, L"Preview");
    const FrameId warning = FrameCreate(m_frameId, 0, DYE_WARNING, CtlTextProc, nullptr, L"MixWarning");
    CtlTextSetColor(warning, DYE_WARNING_COLOR);
    FrameSetForm(m_frameId, L"GmView-Dye");
    FrameSetMaxSize(m_frameId, { DYE_MAX_WIDTH, DYE_MAX_HEIGHT });
    // The slot tells of its first dye: the code and check follow from it.
    if (open[0])
        FrameSendMsg(Child(DYE_SLOT_0), GM_DYE_MSG_SET_DYE, FrameMsgFromValue(open[0]), nullptr);
    Check();
}

void DyeDlg::OnSlot (unsigned slot, uint32_t dye) {
    unsigned emptied = 0;
    if (!GmDyePut(&m_slots, slot, dye, dye ? ItemCliGetQuantity(dye) : 0, &emptied))
        return;
    for (unsigned other = 0; other < GM_DYE_SLOTS; ++other)
        if (emptied & (1u << other))
            FrameSendMsg(Child(DYE_SLOT_0 + other), GM_DYE_MSG_EMPTY, nullptr, nullptr);
    m_code = Mix().code;
    FrameSendMsg(Child(DYE_PREVIEW), GM_DYE_MSG_SET_CODE, FrameMsgFromValue(m_code), nullptr);
    Check();
}

GmDyeMix DyeDlg::Mix () const {
    uint32_t colors[GM_DYE_SLOTS];
    for (unsigned i = 0; i < GM_DYE_SLOTS; ++i)
        colors[i] = GmDyeItemColors(m_slots.dyeIds[i]);
    return GmDyeMixColors(colors);
}

void DyeDlg::Check () {
    const bool     held  = m_itemId && ItemCliValidate(m_itemId);
    const uint32_t flags = held ? ItemCliGetData(m_itemId).flags : 0;
    const uint32_t text  = GmDyeCheck(held ? m_itemId : 0, Mix(), flags, held ? GmDyeItemColors(m_itemId) : 0);
    CtlTextSetCodedText(Child(DYE_WARNING), TextEncode(text));
    FrameEnable(Child(DYE_APPLY), text == GM_DYE_TEXT_OK);
}

void DyeDlg::Apply () {
    UI_ASSERT_NAMED(m_itemId, "m_itemId");
    unsigned dyeIds[GM_DYE_SLOTS];
    const unsigned count = GmDyeCompact(m_slots, dyeIds);
    if (count)
        ItemCliRequestDye(m_itemId, count, dyeIds);
    UiPlaySound(UiArtName(DYE_SOUND), nullptr);
    FrameDestroy(m_frameId);
}

void DyeDlg::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    switch (note.childCode) {
        case DYE_APPLY:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                Apply();
            break;
        case DYE_CANCEL:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                FrameDestroy(m_frameId);
            break;
        case DYE_PREVIEW:
            if (note.notifyId == GM_DYE_NOTIFY_ITEM) {
                m_itemId = (uint32_t) note.value;
                Check();
            }
            break;
        default:
            if (note.childCode >= DYE_SLOT_0 && note.childCode < DYE_SLOT_0 + (FrameChildCode) GM_DYE_SLOTS &&
                note.notifyId == GM_DYE_NOTIFY_DYE)
                OnSlot(note.childCode - DYE_SLOT_0, (uint32_t) note.value);
            break;
    }
}

} // namespace

int DyeDlgProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<DyeDlg>(hdr, msg, reply);
}
