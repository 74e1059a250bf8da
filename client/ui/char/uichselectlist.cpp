// The character list of the page: built from the network client's list,
// ordered by the stored order, by name or PvP characters first, and shown
// as cards. A deleted character's place stays empty: the stored order is
// worked out with it still present, then written without it.

#include "client/ui/char/uichselect_local.h"
#include "client/net/cli/gcapi.h"
#include "client/ui/char/uichselector.h"
#include "client/ui/char/uichsummary.h"
#include "client/ui/controls/uictllook.h"
#include "client/pref/pref.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/text/text.h"
#include "base/rtl/str.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned UICHLIST_MAX_SLOTS    = 255;  // what one order byte can name
constexpr unsigned UICHLIST_TEXT_SLOTS   = 41843;

// The sort frame's look.
constexpr uint32_t UICHLIST_SORT_LIST_STYLES  = 0x300;
constexpr uint32_t UICHLIST_SORT_LABEL_STYLES = 0x8300;
constexpr unsigned UICHLIST_SORT_LABEL_TEXT   = 36213;
constexpr int      UICHLIST_SORT_TEXT_STYLE   = 8;
constexpr uint32_t UICHLIST_SORT_LABEL_PLACE  = 0x86;
constexpr uint32_t UICHLIST_SORT_LIST_PLACE   = 0x94;
constexpr FrameChildCode UICHLIST_SORT_LABEL  = 1;
const unsigned UICHLIST_SORT_TEXTS[UI_CHAR_SORTS] = { 33901, 33903, 34767 };

// As the server gives them, within the client's own bound.
unsigned UiChListSlots () {
    return std::min(GC_CHARACTER_BASE_SLOTS + GcApiGetUnlockCount(GC_UNLOCK_CHARACTER_SLOTS), GC_CHARACTER_SLOTS_MAX);
}

bool UiChListNamed (const UiCharSelectEntry & entry) {
    return entry.record.name[0] != 0;
}

bool UiChListByName (const UiCharSelectEntry & a, const UiCharSelectEntry & b) {
    return StrCmp(a.record.name, b.record.name, UI_CHAR_NAME_CHARS) < 0;
}

// The PvP flag of a summary that decodes; -1 when it does not.
int UiChListPvp (const GcCharacterEntry & record) {
    UiCharSummary summary;
    uint32_t      error = 0;
    if (!summary.Parse(record.summaryBytes, record.summary, &error) || error)
        return -1;
    return summary.isPvp ? 1 : 0;
}

// The stored order as bytes; a unit beyond a byte names no slot.
unsigned UiChListStoredOrder (uint8_t out[UICHLIST_MAX_SLOTS]) {
    const wchar_t * stored = PrefGetString(PREF_STRING_SLOT_ORDER);
    unsigned        bytes  = 0;
    for (; stored && stored[bytes] && bytes < UICHLIST_MAX_SLOTS; ++bytes)
        out[bytes] = (uint16_t) stored[bytes] <= UICHLIST_MAX_SLOTS ? (uint8_t) stored[bytes] : 0;
    return bytes;
}

void UiChListStoreOrder (const int32_t slots[], unsigned named) {
    uint8_t  order[UICHLIST_MAX_SLOTS];
    wchar_t  text[UICHLIST_MAX_SLOTS + 1];
    const unsigned bytes = UiCharOrderWrite(slots, named, order);
    for (unsigned i = 0; i < bytes; ++i)
        text[i] = order[i];
    text[bytes] = 0;
    PrefSetString(PREF_STRING_SLOT_ORDER, text);
}

// Places the named entries (in name order, first in the array) by the
// stored order and gives the empty ones the slots left. True when the
// stored order fitted.
bool UiChListPlace (TArray<UiCharSelectEntry> & entries, unsigned named) {
    uint8_t  stored[UICHLIST_MAX_SLOTS];
    int32_t  slots[UICHLIST_MAX_SLOTS];
    const unsigned count  = std::min(entries.Count(), UICHLIST_MAX_SLOTS);
    named                 = std::min(named, count);
    const bool     fitted = UiCharOrderApply(stored, UiChListStoredOrder(stored), named, count, slots);
    bool used[UICHLIST_MAX_SLOTS] = {};
    for (unsigned i = 0; i < named; ++i) {
        entries[i].slot  = slots[i];
        used[slots[i]]   = true;
    }
    unsigned next = 0;
    for (unsigned i = named; i < entries.Count(); ++i) {
        while (next < UICHLIST_MAX_SLOTS && used[next])
            ++next;
        entries[i].slot = (int32_t) next++;
    }
    return fitted;
}

void UiChListStoreFrom (const TArray<UiCharSelectEntry> & entries, unsigned named) {
    int32_t slots[UICHLIST_MAX_SLOTS];
    named = std::min(named, UICHLIST_MAX_SLOTS);
    for (unsigned i = 0; i < named; ++i)
        slots[i] = entries[i].slot;
    UiChListStoreOrder(slots, named);
}

int UiChListSortProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            const uint32_t mode = (uint32_t) (uintptr_t) *(void **) msg;
            const FrameId list = FrameCreate(hdr.frameId, UICHLIST_SORT_LIST_STYLES, UI_CHAR_SORT_CHILD_LIST,
                                             UiCtlDropListProc, nullptr, nullptr);
            for (unsigned i = 0; i < UI_CHAR_SORTS; ++i)
                CtlDropListAddItem(list, TextEncode(UICHLIST_SORT_TEXTS[i]), i);
            CtlDropListSetSelection(list, (int32_t) mode);
            const FrameId label = FrameCreate(hdr.frameId, UICHLIST_SORT_LABEL_STYLES, UICHLIST_SORT_LABEL, CtlTextProc,
                                              (void *) TextEncode(UICHLIST_SORT_LABEL_TEXT), nullptr);
            FrameSetTextStyle(label, UICHLIST_SORT_TEXT_STYLE);
            break;
        }
        case FRAME_MSG_RECT_CHANGED: {
            MathRect margins = ((const FrameMsgRectChanged *) msg)->window;
            FramePlaceInMargins(FrameGetChild(hdr.frameId, UICHLIST_SORT_LABEL), UICHLIST_SORT_LABEL_PLACE, &margins,
                                nullptr);
            FrameMarginsShrink(FrameGetTextHeight(hdr.frameId) / 2, FRAME_PLACE_LEFT, &margins);
            FramePlaceInMargins(FrameGetChild(hdr.frameId, UI_CHAR_SORT_CHILD_LIST), UICHLIST_SORT_LIST_PLACE, &margins,
                                nullptr);
            break;
        }
        case FRAME_MSG_MEASURE: {
            const FrameMsgMeasure & measure  = *(const FrameMsgMeasure *) msg;
            MathRect                margins  = { 0, 0, measure.availableWidth, measure.availableHeight };
            MathVec2                occupied = {};
            FrameMeasureInMargins(FrameGetChild(hdr.frameId, UICHLIST_SORT_LABEL), UICHLIST_SORT_LABEL_PLACE, &margins,
                                  &occupied, nullptr);
            FrameMarginsShrinkOccupied(FrameGetTextHeight(hdr.frameId) / 2, FRAME_PLACE_LEFT, &margins, &occupied);
            FrameMeasureInMargins(FrameGetChild(hdr.frameId, UI_CHAR_SORT_CHILD_LIST), UICHLIST_SORT_LIST_PLACE,
                                  &margins, &occupied, nullptr);
            *measure.answer = occupied;
            return 1;
        }
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
            if (note.notifyId >= FRAME_NOTIFY_EX && note.childCode == UI_CHAR_SORT_CHILD_LIST)
                FrameNotify(hdr.frameId, note.notifyId, note.value, note.param);
            return 1;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}

} // namespace

void CUiCharSelect::CreateSort () {
    const FrameId sort = FrameCreate(m_frameId, 0, UI_CHAR_SELECT_CHILD_SORT, UiChListSortProc,
                                     FrameMsgFromValue((uintptr_t) sortMode), L"Sort");
    FrameSetLayer(sort, 2);
}

void CUiCharSelect::BuildList () {
    m_entries.SetCount(0);
    slotCount = UiChListSlots();
    // A list longer than the slots is the server's fault: no more are built.
    GcCharacterEntry record;
    for (unsigned i = 0; m_entries.Count() < slotCount && GcApiGetCharacter(i, &record); ++i)
        if (record.status == 0) {
            record.name[UI_CHAR_NAME_CHARS - 1] = 0;
            m_entries.Add({ -1, record });
        }
    m_charCount = m_entries.Count();
    std::stable_sort(m_entries.begin(), m_entries.end(), UiChListByName);
    while (m_entries.Count() < slotCount)
        m_entries.Add({ -1, {} });
    UpdateSlotCount();
}

void CUiCharSelect::ApplyStoredOrder () {
    if (!UiChListPlace(m_entries, m_charCount))
        UiChListStoreFrom(m_entries, m_charCount);
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [] (const UiCharSelectEntry & a, const UiCharSelectEntry & b) { return a.slot < b.slot; });
}

void CUiCharSelect::SortBy (uint32_t mode) {
    sortMode = mode;
    BuildList();
    if (mode == UI_CHAR_SORT_STORED)
        ApplyStoredOrder();
    else if (mode == UI_CHAR_SORT_PVP)
        std::stable_sort(m_entries.begin(), m_entries.end(), [] (const UiCharSelectEntry & a, const UiCharSelectEntry & b) {
            if (UiChListNamed(a) != UiChListNamed(b))
                return UiChListNamed(a);
            if (!UiChListNamed(a))
                return false;
            const int pvpA = UiChListPvp(a.record);
            const int pvpB = UiChListPvp(b.record);
            if ((pvpA < 0) != (pvpB < 0))
                return pvpB < 0;
            if (pvpA < 0 || pvpA == pvpB)
                return pvpA >= 0 && UiChListByName(a, b);
            return pvpA > pvpB;
        });
    Rebuild();
}

void CUiCharSelect::Rebuild () {
    FrameNotify(m_frameId, UI_CHAR_SELECT_NOTIFY_CLEAR_SLOTS, 0, nullptr);
    const FrameId selector = FrameGetChild(m_frameId, UI_CHAR_CHILD_SELECTOR);
    FrameSendMsg(selector, UI_CHAR_SELECTOR_MSG_CLEAR, nullptr, nullptr);
    for (const UiCharSelectEntry & entry : m_entries) {
        UiCharSelectSlot  slot = {};
        UiCharSelectorAdd add  = {};
        UiCharDisplayModel * model = nullptr;
        if (UiChListNamed(entry)) {
            model = new UiCharDisplayModel;  // the page's own, dropped once the scene and the selector took theirs
            UiCharSummary summary;
            if (summary.Parse(entry.record.summaryBytes, entry.record.summary, nullptr))
                model->SetAppearance(summary.appearance);
            slot = { &entry.record, model };
            add  = { &entry.record, model };
        }
        FrameNotify(m_frameId, UI_CHAR_SELECT_NOTIFY_ADD_SLOT, 0, &slot);
        FrameSendMsg(selector, UI_CHAR_SELECTOR_MSG_ADD, &add, nullptr);
        if (model)
            model->Release();
    }

    wchar_t kept[UI_CHAR_SELECT_NAME_CHARS];
    StrCopy(kept, m_selectedChar, UI_CHAR_SELECT_NAME_CHARS);
    GcCharacterEntry current;
    if (!kept[0] && GcApiFindCharacter(nullptr, &current))
        for (const UiCharSelectEntry & entry : m_entries)
            if (UiChListNamed(entry) && !StrCmp(entry.record.name, current.name, UI_CHAR_NAME_CHARS))
                StrCopy(kept, current.name, UI_CHAR_SELECT_NAME_CHARS);
    Select(kept[0] ? kept : nullptr, true);
    int32_t card = -1;
    FrameSendMsg(selector, UI_CHAR_SELECTOR_MSG_SELECTION, nullptr, &card);
    selectedSlot = card >= 0 ? (uint32_t) card : 0;
}

void CUiCharSelect::RemoveDeleted (const wchar_t name[]) {
    FrameNotify(m_frameId, UI_CHAR_SELECT_NOTIFY_DELETED, 0, (void *) name);
    if (!FrameIsValid(m_frameId) || FrameIsDestroying(m_frameId))
        return;
    FrameSendMsg(FrameGetChild(m_frameId, UI_CHAR_CHILD_SELECTOR), UI_CHAR_SELECTOR_MSG_REMOVE, (void *) name, nullptr);
    m_selectedChar[0] = 0;

    BuildList();
    UiCharSelectEntry deleted = { -1, {} };
    StrCopy(deleted.record.name, name, UI_CHAR_NAME_CHARS);
    unsigned at = 0;
    while (at < m_charCount && UiChListByName(m_entries[at], deleted))
        ++at;
    m_entries.Insert(at, deleted);
    UiChListPlace(m_entries, m_charCount + 1);
    TArray<UiCharSelectEntry> kept{ 16 };
    for (unsigned i = 0; i <= m_charCount; ++i)
        if (i != at)
            kept.Add(m_entries[i]);
    UiChListStoreFrom(kept, m_charCount);

    if (m_charCount == 0) {
        FrameSendMsg(FrameGetChild(m_frameId, UI_CHAR_CHILD_SELECTOR), UI_CHAR_SELECTOR_MSG_SELECT, nullptr, nullptr);
        FrameNotify(m_frameId, UI_CHAR_SELECT_NOTIFY_CREATE, 0, nullptr);
    }
    SortBy(sortMode);
}

void CUiCharSelect::Refresh () {
    DestroyChild(UI_CHAR_SELECT_CHILD_ACCT_RESTRICT);
    DestroyChild(UI_CHAR_SELECT_CHILD_CHAR_RESTRICT);
    if (GcApiGetAccountAccess(false) == 0) {
        restrictFlags |= UI_CHAR_RESTRICT_ACCOUNT;
        CreateAccountRestriction();
    } else {
        restrictFlags &= ~UI_CHAR_RESTRICT_ACCOUNT;
    }
    const uint32_t slots    = UiChListSlots();
    const FrameId  selector = FrameGetChild(m_frameId, UI_CHAR_CHILD_SELECTOR);
    for (uint32_t added = slotCount; added < slots; ++added) {
        UiCharSelectSlot  slot = {};
        UiCharSelectorAdd add  = {};
        FrameNotify(m_frameId, UI_CHAR_SELECT_NOTIFY_ADD_SLOT, 0, &slot);
        FrameSendMsg(selector, UI_CHAR_SELECTOR_MSG_ADD, &add, nullptr);
        m_entries.Add({ (int32_t) added, {} });
    }
    UpdateRenameButton();
    slotCount = slots;
    UpdateSlotCount();
    UpdateButtons();
}

void CUiCharSelect::UpdateRenameButton () {
    const FrameId rename = FrameGetChild(m_frameId, UI_CHAR_SELECT_CHILD_RENAME);
    const bool    left   = UiCharGetRenamesLeft() != 0;
    FrameEnable(rename, left && FrameIsEnabled(m_frameId) && m_charCount && m_selectedChar[0]);
    FrameSetOpacity(rename, left ? 1.0f : 0.0f);
}

void CUiCharSelect::UpdateSlotCount () {
    const FrameId text = FrameGetChild(m_frameId, UI_CHAR_SELECT_CHILD_SLOT_COUNT);
    if (text)
        CtlTextSetCodedText(text, TextEncodeParams(UICHLIST_TEXT_SLOTS, { { TEXT_PARAM_NUMBER_FIRST, slotCount },
                                                                         { TEXT_PARAM_NUMBER_FIRST + 1, m_charCount } }));
}
