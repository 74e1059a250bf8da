// The mercenary roster window: slot icons, a preview of the selected slot,
// the slot's information, and for an empty slot a chatter spinner and
// Random, for an occupied one Apply, which empties it after the occupant's
// name has been typed.

#include "client/ui/game/gmmercenary.h"

#include "client/account/acctcli.h"
#include "client/char/charcli.h"
#include "client/char/chclireq.h"
#include "client/char/chcliquerysub.h"
#include "client/mission/mscli.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictlnameconfirm.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldef.h"
#include "engine/controls/ctlscroll.h"
#include "engine/controls/ctltextml.h"
#include "engine/text/text.h"

#include <string>

namespace {

constexpr uint32_t MERC_ROSTER_BUTTON_STYLES  = 0x20000;
constexpr uint32_t MERC_ROSTER_SPINNER_STYLES = 0x8000;
constexpr uint32_t MERC_ROSTER_PREVIEW_STYLES = 0x1040;
constexpr uint32_t MERC_ROSTER_CONFIRM_STYLES = 0x30;
constexpr uint32_t MERC_ROSTER_COUNTERS[]     = { 121, 120, 119 };

enum : unsigned {
    MERC_ROSTER_TEXT_CANCEL   = 24,
    MERC_ROSTER_TEXT_OCCUPIED = 8,
    MERC_ROSTER_TEXT_RANDOM   = 93650,
    MERC_ROSTER_TEXT_APPLY    = 93651,
    MERC_ROSTER_TEXT_OWN_HELD = 93733,
    MERC_ROSTER_TEXT_EMPTY    = 93734,
};

const unsigned s_chatterTexts[MERCENARY_CHATTER_MAX + 1] = {
    93735, 93751, 93767, 93783, 93799, 93815, 93831, 93847, 93863, 93879, 93927, 93943, 93895, 93911,
};

class MercenaryRoster final : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = CtlDefDlgProc; }
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;

private:
    FrameId  Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void     Button (FrameChildCode code, const wchar_t * name, unsigned text);
    void     SelectSlot (unsigned slot);
    void     SetChatter (int delta);
    void     Refresh ();
    void     Confirm ();
    bool     OwnCharacterHeld () const;

    int      m_selected  = -1;
    int      m_chatter   = 0;
    unsigned m_slotCount = 0;
};

void MercenaryRoster::Button (FrameChildCode code, const wchar_t * name, unsigned text) {
    const FrameId button = FrameCreate(m_frameId, MERC_ROSTER_BUTTON_STYLES, code, UiCtlBtnProc, nullptr, name);
    CtlBtnSetText(button, TextEncode(text));
}

void MercenaryRoster::OnCreate (void *) {
    Button(MERCENARY_CHILD_APPLY, L"Apply", MERC_ROSTER_TEXT_APPLY);
    Button(MERCENARY_CHILD_CANCEL, L"Cancel", MERC_ROSTER_TEXT_CANCEL);
    const FrameId spinner = FrameCreate(m_frameId, MERC_ROSTER_SPINNER_STYLES, MERCENARY_CHILD_SPINNER, UiCtlScrollBarProc,
                                        nullptr, L"SpinnerChatter");
    const CtlScrollRange range = { 0, 10 };
    FrameSendMsg(spinner, CTL_SCROLL_MSG_SET_RANGE, (void *) &range, nullptr);
    Button(MERCENARY_CHILD_RANDOM, L"Random", MERC_ROSTER_TEXT_RANDOM);
    FrameCreate(m_frameId, MERC_ROSTER_PREVIEW_STYLES, MERCENARY_CHILD_PREVIEW, MercenaryPreviewProc, nullptr, L"Preview");
    FrameCreate(m_frameId, 0, MERCENARY_CHILD_INFO, CtlTextMlProc, nullptr, L"InfoText");
    FrameCreate(m_frameId, 0, MERCENARY_CHILD_COST, CtlTextMlProc, nullptr, L"CostText");
    FrameCreate(m_frameId, 0, MERCENARY_CHILD_PICKER, MercenaryPickerProc, nullptr, L"RosterPicker");
    FrameSetForm(m_frameId, L"GmView-MercenaryRoster");
    m_slotCount = MercenarySlotCount();
    FrameSendMsg(Child(MERCENARY_CHILD_PICKER), MERCENARY_PICKER_MSG_COUNT, FrameMsgFromValue(m_slotCount), nullptr);
    SelectSlot(0);
    SetChatter(0);
    FrameSendMsg(Child(MERCENARY_CHILD_PICKER), MERCENARY_PICKER_MSG_REFILL, nullptr, nullptr);
}

// Random may put the own character in only once.
bool MercenaryRoster::OwnCharacterHeld () const {
    const wchar_t * own = CharCliPlayerGetCharName2(MissionCliGetPlayerId());
    if (!own)
        return false;
    for (unsigned slot = 0; slot < m_slotCount && slot < MERCENARY_SLOTS; ++slot) {
        const CharHeroData * hero = CharCliFindHeroByHeroId(MercenaryHero(slot));
        if (hero && hero->customLook && std::wstring(hero->name) == own)
            return true;
    }
    return false;
}

void MercenaryRoster::SelectSlot (unsigned slot) {
    if (slot == m_slotCount)
        slot = 0;
    m_selected = (int) slot;
    FrameSendMsg(Child(MERCENARY_CHILD_PREVIEW), MERCENARY_MSG_SLOT, FrameMsgFromValue(slot), nullptr);
    FrameSendMsg(Child(MERCENARY_CHILD_PICKER), MERCENARY_MSG_SLOT, FrameMsgFromValue(slot), nullptr);
    const FrameId info = Child(MERCENARY_CHILD_INFO);
    bool          open = false;
    if (MercenaryAppearance(slot)) {
        const CharHeroData * hero = CharCliFindHeroByHeroId(MercenaryHero(slot));
        CtlTextMlSetCodedText(info, TextEncodeParams(MERC_ROSTER_TEXT_OCCUPIED, { { TEXT_PARAM_LITERAL_FIRST, hero->name } }));
    } else {
        open = !OwnCharacterHeld();
        CtlTextMlSetCodedText(info, TextEncode(open ? MERC_ROSTER_TEXT_EMPTY : MERC_ROSTER_TEXT_OWN_HELD));
    }
    FrameShow(Child(MERCENARY_CHILD_SPINNER), open);
    FrameShow(Child(MERCENARY_CHILD_COST), open);
    FrameEnable(Child(MERCENARY_CHILD_RANDOM), open);
    FrameEnable(Child(MERCENARY_CHILD_APPLY), MercenaryAppearance(slot) != 0);
}

void MercenaryRoster::SetChatter (int delta) {
    m_chatter += delta;
    if (m_chatter < 0)
        m_chatter = MERCENARY_CHATTER_MAX;
    else if (m_chatter > MERCENARY_CHATTER_MAX)
        m_chatter = 0;
    CtlTextMlSetCodedText(Child(MERCENARY_CHILD_COST), TextEncode(MercenaryChatterText(m_chatter)));
}

void MercenaryRoster::Refresh () {
    FrameSendMsg(Child(MERCENARY_CHILD_PREVIEW), MERCENARY_MSG_SLOT, FrameMsgFromValue(m_selected), nullptr);
    FrameSendMsg(Child(MERCENARY_CHILD_PICKER), MERCENARY_PICKER_MSG_REFILL, FrameMsgFromValue(m_selected), nullptr);
    SelectSlot((unsigned) m_selected);
}

void MercenaryRoster::Confirm () {
    const CharHeroData * hero = CharCliFindHeroByHeroId(MercenaryHero((unsigned) m_selected));
    if (!hero || !hero->customLook)
        return;
    if (const FrameId open = Child(MERCENARY_CHILD_CONFIRM))
        FrameDestroy(open);
    const FrameId dialog = FrameCreate(m_frameId, MERC_ROSTER_CONFIRM_STYLES, MERCENARY_CHILD_CONFIRM, NameConfirmDlgProc,
                                       (void *) hero->name, nullptr);
    FrameSubclass(dialog, UiCtlDlgProc, 0);
}

void MercenaryRoster::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note  = *(const FrameNotifyMsg *) msg;
    const bool             click = note.notifyId == CTL_NOTIFY_CLICKED;
    switch (note.childCode) {
        case MERCENARY_CHILD_APPLY:
            if (click)
                Confirm();
            break;
        case MERCENARY_CHILD_CANCEL:
            if (click)
                FrameDestroy(m_frameId);
            break;
        case MERCENARY_CHILD_RANDOM:
            if (!click)
                break;
            UI_ASSERT_NAMED(m_chatter >= 0, "m_chatter >= 0");
            CharCliMercenarySet(MercenaryHero((unsigned) m_selected), (unsigned) m_chatter);
            Refresh();
            break;
        case MERCENARY_CHILD_SPINNER:
            if (note.notifyId == CTL_SCROLL_NOTIFY_LINE_MIN)
                SetChatter(1);
            else if (note.notifyId == CTL_SCROLL_NOTIFY_LINE_MAX)
                SetChatter(-1);
            break;
        case MERCENARY_CHILD_PICKER:
            if (note.notifyId == MERCENARY_PICKER_NOTIFY_PICK)
                SelectSlot((unsigned) note.value);
            break;
        case MERCENARY_CHILD_CONFIRM:
            if (note.notifyId == NAME_CONFIRM_NOTIFY_CONFIRMED) {
                CharCliMercenaryClear(MercenaryHero((unsigned) m_selected));
                Refresh();
            }
            break;
    }
}

} // namespace

// Summed wide: counters from the server may be anything.
unsigned MercenarySlotCount () {
    uint64_t count = 0;
    for (uint32_t counter : MERC_ROSTER_COUNTERS)
        count += AccountCliGetCounterLimit(counter);
    return count > MERCENARY_SLOTS ? MERCENARY_SLOTS : (unsigned) count;
}

uint32_t MercenaryAppearance (unsigned slot) {
    const CharHeroData * hero = CharCliFindHeroByHeroId(MercenaryHero(slot));
    return hero ? hero->customLook : 0;
}

unsigned MercenaryChatterText (int chatter) {
    UI_ASSERT_NAMED(chatter >= 0 && chatter <= MERCENARY_CHATTER_MAX, "chatter <= 13");
    return s_chatterTexts[chatter];
}

int MercenaryRosterProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<MercenaryRoster>(hdr, msg, reply);
}
