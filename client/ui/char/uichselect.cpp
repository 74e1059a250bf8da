// The character-select page: its controls, the buttons' rules, the clicks
// and the results of the delete and select requests. The page keeps only
// names of characters; every record is looked up again in the network
// client's list when it is needed, so a character deleted or renamed
// meanwhile is never played from a stale copy.

#include "client/ui/char/uichselect_local.h"
#include "client/const/constchar.h"
#include "client/const/constmission.h"
#include "client/mission/mscli.h"
#include "client/mission/mscliserver.h"
#include "client/net/cli/gcapi.h"
#include "client/ui/char/uichinfo.h"
#include "client/ui/char/uichpurchase.h"
#include "client/ui/char/uichselector.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictltip.h"
#include "client/ui/dialog/dlgnetcancel.h"
#include "client/ui/uiapi.h"
#include "client/ui/uiart.h"
#include "client/ui/uierror.h"
#include "client/ui/uigame.h"
#include "client/ui/uiurl.h"
#include "client/pref/pref.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctltext.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"

#include <cstring>

namespace {

constexpr float    UICHSEL_FADE_SECONDS   = 0.25f;
constexpr uint32_t UICHSEL_FADE_FLAGS     = 4;
constexpr int32_t  UICHSEL_ERROR_CANCELLED = 1;
constexpr unsigned UICHSEL_ERROR_KIND     = 26;
constexpr uint32_t UICHSEL_CLICK_SOUND    = 175328;
constexpr unsigned UICHSEL_URL_PURCHASE   = 48;
constexpr uint32_t UICHSEL_BANNER_LAYER   = 0;
constexpr uint32_t UICHSEL_HINT_FLAGS     = 2;
constexpr uint32_t UICHSEL_STYLE_DIALOG   = 0x30;
// Account updates the network client may post beside the access change.
constexpr unsigned UICHSEL_EVENT_ACCOUNT_UPDATE = 20;

// Texts of a character whose chapter the account lacks.
constexpr unsigned UICHSEL_TEXT_CHAPTER_LATE = 1260;
constexpr unsigned UICHSEL_TEXT_CHAPTER_NONE = 85984;
constexpr unsigned UICHSEL_TEXT_CHAPTER      = 459;
constexpr unsigned UICHSEL_CHAPTER_LAST      = 5;

struct UiChSelButton {
    FrameChildCode  code;
    const wchar_t * name;
    uint32_t        styles;
    unsigned        textId;
};

// In creation order.
const UiChSelButton UICHSEL_BUTTONS[] = {
    { UI_CHAR_SELECT_CHILD_PLAY,           L"Play",             0x620000, 451 },
    { UI_CHAR_SELECT_CHILD_CREATE,         L"CharCreate",       0x220000, 447 },
    { UI_CHAR_SELECT_CHILD_PLAY_NO_CHAR,   L"PlayNoChar",       0x220000, 451 },
    { UI_CHAR_SELECT_CHILD_CREATE_NO_CHAR, L"CharCreateNoChar", 0x620000, 447 },
    { UI_CHAR_SELECT_CHILD_DELETE,         L"CharDelete",       0x220002, 448 },
    { UI_CHAR_SELECT_CHILD_LOGOUT,         L"Logout",           0x222000, 450 },
    { UI_CHAR_SELECT_CHILD_EDIT_ACCOUNT,   L"EditAcct",         0x220000, 449 },
    { UI_CHAR_SELECT_CHILD_RENAME,         L"CharRename",       0x220002, 87533 },
};

// The friend status a character enters the game with, by list position.
const struct {
    unsigned textId;
    uint32_t value;
} UICHSEL_STATUS_ITEMS[] = { { 71971, 1 }, { 71968, 3 }, { 71969, 2 }, { 71970, 0 } };

// The account content page's text for an account without major content.
unsigned UiChSelAccountRestrictText () {
    constexpr int32_t  UICHSEL_TYPE_TRIAL   = 10;
    constexpr int32_t  UICHSEL_TYPE_PREVIEW = 12;
    constexpr uint16_t UICHSEL_UNLOCK_A     = 68;
    constexpr uint16_t UICHSEL_UNLOCK_B     = 70;
    const int32_t type = GcApiGetAccountType();
    if (type == UICHSEL_TYPE_TRIAL || type == UICHSEL_TYPE_PREVIEW)
        return 59770;
    if (GcApiGetUnlockCount(UICHSEL_UNLOCK_A))
        return 82857;
    if (GcApiGetUnlockCount(UICHSEL_UNLOCK_B))
        return 91381;
    return 123;
}

// A result record of the expected size, or null with a log line.
template <class T>
const T * UiChSelResult (const void * data, unsigned bytes, const char what[]) {
    if (!data || bytes != sizeof(T)) {
        LogPrintf(LOG_ERROR, "Character select: a %s result of %u bytes ignored", what, bytes);
        return nullptr;
    }
    return (const T *) data;
}

} // namespace

// ---------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------

void CUiCharSelect::OnCreate (void *) {
    FrameSetMouseFlags(m_frameId, 0, (uint32_t) -1);
    if (!MissionCliGetChapterMask() && !MissionCliGetChapterMaskAlt()) {
        restrictFlags |= UI_CHAR_RESTRICT_ACCOUNT;
        CreateAccountRestriction();
    }
    CreateButtons();
    UpdateRenameButton();
    const FrameId status = FrameCreate(m_frameId, 0, UI_CHAR_SELECT_CHILD_STATUS_OVERRIDE, UiCtlDropListProc, nullptr,
                                       L"StatusOverride");
    for (const auto & item : UICHSEL_STATUS_ITEMS)
        CtlDropListAddItem(status, TextEncode(item.textId), item.value);
    CtlDropListSetSelection(status, 0);

    BuildList();
    const int32_t home = GcApiGetHomeTerritory();
    if (home >= 0 && home <= 3)
        GcApiShopQueryStatus();
    FrameSetLayer(FrameCreate(m_frameId, 0, UI_CHAR_CHILD_SELECTOR, UiCharSelectorProc, nullptr, L"Selector"), -1);
    CreateSort();
    const FrameId slots = FrameCreate(m_frameId, 0x4000, UI_CHAR_SELECT_CHILD_SLOT_COUNT, CtlTextProc, nullptr,
                                      L"SlotCount");
    FrameSetTextStyle(slots, 8);
    UpdateSlotCount();

    m_selectedChar[0] = 0;
    const int32_t stored = PrefGetEnum(PREF_ENUM_CHAR_SORT_ORDER);
    SortBy(stored >= 0 && stored < (int32_t) UI_CHAR_SORTS ? (uint32_t) stored : UI_CHAR_SORT_STORED);
    FrameFadeOpacity(m_frameId, 0, 1, UICHSEL_FADE_SECONDS, UICHSEL_FADE_FLAGS);
    if (!m_charCount && !(restrictFlags & UI_CHAR_RESTRICT_ACCOUNT))
        PressCreate();
    FrameSetForm(m_frameId, L"UiCharSelect");
    FrameRegisterMsg(m_frameId, UI_MSG_MISSION_CLIENT_INFO);
    FrameRegisterMsg(m_frameId, UI_MSG_CHAR_SELECT_OFFER);
    FrameRegisterMsg(m_frameId, FRAME_MSG_POSTED_EVENT);
}

void CUiCharSelect::CreateButtons () {
    for (const UiChSelButton & button : UICHSEL_BUTTONS) {
        const FrameId id = FrameCreate(m_frameId, button.styles, button.code, UiCtlBtnProc, nullptr, button.name);
        CtlBtnSetText(id, TextEncode(button.textId));
    }
}

void CUiCharSelect::CreateAccountRestriction () {
    const FrameId text = FrameCreate(m_frameId, 0, UI_CHAR_SELECT_CHILD_ACCT_RESTRICT, CtlTextProc,
                                     (void *) TextEncode(UiChSelAccountRestrictText()), L"TxtAcctRestrict");
    FrameSubclass(text, UiCtlHintProc, UICHSEL_HINT_FLAGS);
    FrameSetLayer(text, 3);
}

FrameId CUiCharSelect::Selector () const {
    return FrameGetChild(m_frameId, UI_CHAR_CHILD_SELECTOR);
}

void CUiCharSelect::DestroyChild (FrameChildCode code) {
    if (const FrameId child = FrameGetChild(m_frameId, code))
        FrameDestroy(child);
}

void CUiCharSelect::OnNcDraw (void * msg) {
    const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
    UiArtDrawBanner(m_frameId, { paint.width, paint.height }, UICHSEL_BANNER_LAYER);
}

void CUiCharSelect::OnShow (void * msg) {
    FrameShow(Selector(), FrameMsgValue(msg) != 0);
}

void CUiCharSelect::OnEnable (void *) {
    UpdateButtons();
}

// ---------------------------------------------------------------------------
// Buttons and selection
// ---------------------------------------------------------------------------

void CUiCharSelect::UpdateButtons () {
    const bool enabled    = FrameIsEnabled(m_frameId);
    const bool mayPlay    = !(restrictFlags & UI_CHAR_RESTRICT_ACCOUNT);
    const bool selected   = m_selectedChar[0] != 0;
    const auto child      = [this] (FrameChildCode code) { return FrameGetChild(m_frameId, code); };
    FrameShow(child(UI_CHAR_SELECT_CHILD_PLAY), selected);
    FrameShow(child(UI_CHAR_SELECT_CHILD_CREATE), selected);
    FrameShow(child(UI_CHAR_SELECT_CHILD_PLAY_NO_CHAR), !selected);
    FrameShow(child(UI_CHAR_SELECT_CHILD_CREATE_NO_CHAR), !selected);
    const bool mayCreate = mayPlay && enabled && m_charCount < slotCount;
    FrameEnable(child(UI_CHAR_SELECT_CHILD_CREATE), mayCreate);
    FrameEnable(child(UI_CHAR_SELECT_CHILD_CREATE_NO_CHAR), mayCreate);
    const bool mayChange = enabled && m_charCount > 0 && selected;
    FrameEnable(child(UI_CHAR_SELECT_CHILD_DELETE), mayChange);
    FrameEnable(child(UI_CHAR_SELECT_CHILD_RENAME), mayChange && UiCharGetRenamesLeft() != 0);
    FrameEnable(child(UI_CHAR_SELECT_CHILD_EDIT_ACCOUNT), enabled);
    FrameEnable(child(UI_CHAR_SELECT_CHILD_LOGOUT), enabled);
    const bool mayStart = mayPlay && enabled && selected;
    FrameEnable(child(UI_CHAR_SELECT_CHILD_PLAY), mayStart);
    FrameEnable(child(UI_CHAR_SELECT_CHILD_PLAY_NO_CHAR), mayStart);
    FrameEnable(child(UI_CHAR_SELECT_CHILD_STATUS_OVERRIDE), mayStart);
}

void CUiCharSelect::Select (const wchar_t name[], bool tellScene) {
    StrCopy(m_selectedChar, name ? name : L"", UI_CHAR_SELECT_NAME_CHARS);
    const FrameId info = FrameGetChild(m_frameId, UI_CHAR_CHILD_INFO);
    if (m_selectedChar[0]) {
        if (info)
            FrameSendMsg(info, UI_CHAR_INFO_MSG_SHOW, m_selectedChar, nullptr);
        else
            FrameSetLayer(FrameCreate(m_frameId, 0, UI_CHAR_CHILD_INFO, UiCharInfoProc, m_selectedChar, L"Info"), 1);
        FrameFadeOpacity(FrameGetChild(m_frameId, UI_CHAR_CHILD_INFO), 0, 1, UICHSEL_FADE_SECONDS, UICHSEL_FADE_FLAGS);
        UpdateRestriction();
    } else {
        FadeOut(UI_CHAR_CHILD_INFO);
        FadeOut(UI_CHAR_SELECT_CHILD_CHAR_RESTRICT);
        restrictFlags &= ~UI_CHAR_RESTRICT_CHAPTER;
    }
    UpdateButtons();
    if (tellScene)
        FrameNotify(m_frameId, UI_CHAR_SELECT_NOTIFY_SELECT, 0, m_selectedChar[0] ? m_selectedChar : nullptr);
    FrameSendMsg(Selector(), UI_CHAR_SELECTOR_MSG_SELECT, m_selectedChar[0] ? m_selectedChar : nullptr, nullptr);
}

void CUiCharSelect::FadeOut (FrameChildCode code) {
    if (const FrameId child = FrameGetChild(m_frameId, code))
        FrameFadeOpacity(child, FrameGetOpacity(child), 0, UICHSEL_FADE_SECONDS, UICHSEL_FADE_FLAGS);
}

// A character of a chapter the account lacks is shown with a text; it is
// not kept from playing, the server decides.
void CUiCharSelect::UpdateRestriction () {
    const FrameId info  = FrameGetChild(m_frameId, UI_CHAR_CHILD_INFO);
    uint32_t      valid = 0;
    FrameSendMsg(info, UI_CHAR_INFO_MSG_SUMMARY_IS_VALID, nullptr, &valid);
    const wchar_t * text = nullptr;
    if (valid) {
        uint32_t isPvp = 0, chapter = 0, profession = UI_CHAR_INFO_PROFESSION_NONE;
        FrameSendMsg(info, UI_CHAR_INFO_MSG_IS_PVP, nullptr, &isPvp);
        FrameSendMsg(info, UI_CHAR_INFO_MSG_CHAPTER, nullptr, &chapter);
        FrameSendMsg(info, UI_CHAR_INFO_MSG_PROF_PRIMARY, nullptr, &profession);
        if (profession != UI_CHAR_INFO_PROFESSION_NONE) {
            uint32_t mask = MissionCliGetChapterMask();
            if (isPvp) {
                chapter = ConstCharGetProfessionChapter(profession);
                mask    = MissionCliGetChapterMaskAlt();
            }
            const bool lacks = chapter >= 32 || !(mask & 1u << chapter);
            if (lacks && chapter > UICHSEL_CHAPTER_LAST)
                text = TextEncode(UICHSEL_TEXT_CHAPTER_LATE);
            else if (lacks && chapter == 0)
                text = TextEncode(UICHSEL_TEXT_CHAPTER_NONE);
            else if (lacks)
                text = TextEncodeParams(UICHSEL_TEXT_CHAPTER,
                                        { { TEXT_PARAM_CODED_FIRST, TextEncode(ConstChapterGetNameTextId(chapter)) } });
        }
    }
    if (!text) {
        restrictFlags &= ~UI_CHAR_RESTRICT_CHAPTER;
        FadeOut(UI_CHAR_SELECT_CHILD_CHAR_RESTRICT);
        return;
    }
    restrictFlags |= UI_CHAR_RESTRICT_CHAPTER;
    if (!(restrictFlags & UI_CHAR_RESTRICT_ACCOUNT))
        ShowRestriction(UI_CHAR_SELECT_CHILD_CHAR_RESTRICT, text);
}

void CUiCharSelect::ShowRestriction (FrameChildCode code, const wchar_t coded[]) {
    FrameId text = FrameGetChild(m_frameId, code);
    if (text) {
        CtlTextSetCodedText(text, coded);
        FrameFadeOpacity(text, FrameGetOpacity(text), 1, UICHSEL_FADE_SECONDS, UICHSEL_FADE_FLAGS);
        return;
    }
    text = FrameCreate(m_frameId, 0, code, CtlTextProc, (void *) coded, L"TxtCharRestrict");
    FrameSubclass(text, UiCtlHintProc, UICHSEL_HINT_FLAGS);
    FrameSetLayer(text, 1);
    FrameFadeOpacity(text, 0, 1, UICHSEL_FADE_SECONDS, UICHSEL_FADE_FLAGS);
    FrameSetForm(m_frameId, L"UiCharSelect");
}

// ---------------------------------------------------------------------------
// Play, create and the dialogs
// ---------------------------------------------------------------------------

void CUiCharSelect::PressCreate () {
    int32_t card = -1;
    FrameSendMsg(Selector(), UI_CHAR_SELECTOR_MSG_SELECTION, nullptr, &card);
    const uint32_t slot = card >= 0 ? (uint32_t) card : selectedSlot;
    FrameNotify(m_frameId, UI_CHAR_SELECT_NOTIFY_CREATE, slot, nullptr);
    m_selectedChar[0] = 0;
}

void CUiCharSelect::PressPlay () {
    GcCharacterEntry record;
    if (!m_selectedChar[0] || !GcApiFindCharacter(m_selectedChar, &record))
        return;
    if (record.word == UI_CHAR_STATUS_NEEDS_NAME) {
        OpenDialog(UI_CHAR_CHILD_REQUIRED_RENAME, UiCharRenameProc);
        return;
    }
    if (record.word != UI_CHAR_STATUS_PLAYABLE) {
        UiErrorRecord error = {};
        error.code          = record.word;
        UiErrorBoxCreate(m_frameId, UI_CHAR_SELECT_CHILD_ERROR, UICHSEL_ERROR_KIND, error);
        return;
    }
    GcCharacterEntry current;
    if (GcApiFindCharacter(nullptr, &current) && !StrCmp(current.name, m_selectedChar, UI_CHAR_NAME_CHARS)) {
        PlayNow(record);
        return;
    }
    FrameEnable(m_frameId, false);
    OpenWait(UI_CHAR_SELECT_CHILD_SELECT_WAIT);
    uint32_t state[2] = { 0, 0 };
    FrameBroadcastMsg(UI_MSG_SESSION_STATE_CHANGED, state, nullptr);
    GcApiSelectCharacter(record.name);
}

void CUiCharSelect::PlayNow (const GcCharacterEntry & record) {
    const FrameId status = FrameGetChild(m_frameId, UI_CHAR_SELECT_CHILD_STATUS_OVERRIDE);
    const int32_t item   = CtlDropListGetSelection(status);
    const uint32_t override = item >= 0 ? CtlDropListGetItemValue(status, (unsigned) item) : UICHSEL_STATUS_ITEMS[0].value;
    UI_ASSERT_NAMED(override < UI_CHAR_FRIEND_STATUSES, "statusOverride < FRIEND_STATUSES");
    const UiPregamePlay play = { &record, override };
    FrameNotify(m_frameId, UI_CHAR_SELECT_NOTIFY_PLAY, 0, (void *) &play);
}

void CUiCharSelect::OpenDialog (FrameChildCode code, FrameProc proc) {
    if (FrameGetChild(m_frameId, code))
        return;
    const FrameId dialog = FrameCreate(m_frameId, UICHSEL_STYLE_DIALOG, code, proc, m_selectedChar, nullptr);
    if (FrameIsValid(dialog))
        FrameSubclass(dialog, UiCtlDlgProc, UICHSEL_STYLE_DIALOG);
}

void CUiCharSelect::OpenWait (FrameChildCode code) {
    DestroyChild(code);
    FrameCreate(m_frameId, 0, code, DlgNetCancelProc, nullptr, nullptr);
}

// ---------------------------------------------------------------------------
// Messages, clicks and results
// ---------------------------------------------------------------------------

bool CUiCharSelect::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    *result = 0;
    switch (hdr.msgId) {
        case UI_CHAR_SELECT_MSG_GET_SLOT:
            *(uint32_t *) reply = selectedSlot;
            return true;
        case UI_CHAR_SELECT_MSG_PLAY:
            Select((const wchar_t *) msg, false);
            PressPlay();
            return true;
        case UI_CHAR_SELECT_MSG_SHOWN:
            Select((const wchar_t *) msg, false);
            return true;
        case UI_MSG_MISSION_CLIENT_INFO:
            Refresh();
            return true;
        case UI_MSG_CHAR_SELECT_OFFER:
            if (reply) {
                const uint32_t words[3] = { 0, offerValue, 0 };
                memcpy(reply, words, sizeof(words));
            }
            return true;
    }
    return false;
}

void CUiCharSelect::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    switch (note.childCode) {
        case UI_CHAR_SELECT_CHILD_DELETE_DIALOG:
        case UI_CHAR_CHILD_PAID_RENAME:
        case UI_CHAR_CHILD_REQUIRED_RENAME:
            OnDialogNotify(note);
            return;
        case UI_CHAR_SELECT_CHILD_DELETE_WAIT:
        case UI_CHAR_SELECT_CHILD_SELECT_WAIT:
            if (note.notifyId == DLG_MSG_NOTIFY_BTN2) {
                GcApiCancel(note.childCode == UI_CHAR_SELECT_CHILD_DELETE_WAIT ? GC_KIND_DELETE_CHARACTER
                                                                               : GC_KIND_SELECT_CHARACTER);
                FrameEnable(note.childId, false);
            }
            return;
        case UI_CHAR_CHILD_SELECTOR:
            if (note.notifyId == UI_CHAR_SELECTOR_NOTIFY_SELECT && note.value) {
                const UiCharSelectorSelect select = *(const UiCharSelectorSelect *) note.value;
                Select(select.name, true);
                selectedSlot = select.index == (uint32_t) -1 ? 0 : select.index;
                if (select.activate && select.name)
                    PressPlay();
                else if (select.activate)
                    PressCreate();
            }
            return;
        case UI_CHAR_SELECT_CHILD_SORT:
            if (note.notifyId == FRAME_NOTIFY_EX && note.value < UI_CHAR_SORTS) {
                PrefSetEnum(PREF_ENUM_CHAR_SORT_ORDER, (int32_t) note.value);
                SortBy((uint32_t) note.value);
            }
            return;
        case UI_CHAR_SELECT_CHILD_ACCT_RESTRICT:
            if (note.notifyId == UI_CHAR_SELECT_NOTIFY_LOGOUT)
                FrameNotify(m_frameId, UI_CHAR_SELECT_NOTIFY_LOGOUT, 0, nullptr);
            return;
        default:
            if (note.notifyId == FRAME_NOTIFY_EX)
                OnClick(note);
            return;
    }
}

void CUiCharSelect::OnClick (const FrameNotifyMsg & note) {
    if (note.childCode)
        UiPlaySound(UiArtName(UICHSEL_CLICK_SOUND), nullptr);
    switch (note.childCode) {
        case UI_CHAR_SELECT_CHILD_LOGOUT: FrameNotify(m_frameId, UI_CHAR_SELECT_NOTIFY_LOGOUT, 0, nullptr); break;
        case UI_CHAR_SELECT_CHILD_EDIT_ACCOUNT:
            FrameNotify(m_frameId, UI_CHAR_SELECT_NOTIFY_EDIT_ACCOUNT, 0, nullptr);
            break;
        case UI_CHAR_CHILD_PURCHASE: UiOpenUrlId(UICHSEL_URL_PURCHASE); break;
        case UI_CHAR_SELECT_CHILD_CREATE:
        case UI_CHAR_SELECT_CHILD_CREATE_NO_CHAR: PressCreate(); break;
        case UI_CHAR_SELECT_CHILD_PLAY:
        case UI_CHAR_SELECT_CHILD_PLAY_NO_CHAR: PressPlay(); break;
        case UI_CHAR_SELECT_CHILD_DELETE:
            OpenDialog(UI_CHAR_SELECT_CHILD_DELETE_DIALOG, UiCharDeleteProc);
            break;
        case UI_CHAR_SELECT_CHILD_RENAME: OpenDialog(UI_CHAR_CHILD_PAID_RENAME, UiCharPaidRenameProc); break;
        default: break;
    }
}

void CUiCharSelect::OnDialogNotify (const FrameNotifyMsg & note) {
    switch (note.notifyId) {
        case FRAME_NOTIFY_CREATED: FrameEnable(m_frameId, false); return;
        case FRAME_NOTIFY_DESTROYED:
            // A confirmed delete keeps the page off until its answer.
            if (!FrameGetChild(m_frameId, UI_CHAR_SELECT_CHILD_DELETE_WAIT))
                FrameEnable(m_frameId, true);
            return;
        default: break;
    }
    if (note.childCode == UI_CHAR_SELECT_CHILD_DELETE_DIALOG) {
        if (note.notifyId != UI_CHAR_DELETE_NOTIFY_CONFIRMED || !note.param)
            return;
        wchar_t name[UI_CHAR_NAME_CHARS];
        StrCopy(name, (const wchar_t *) note.param, UI_CHAR_NAME_CHARS);
        FrameEnable(m_frameId, false);
        OpenWait(UI_CHAR_SELECT_CHILD_DELETE_WAIT);
        GcApiDeleteCharacter(name);
        return;
    }
    if (note.notifyId == UI_CHAR_RENAME_NOTIFY_DONE && note.param) {
        const UiCharRenameDone & done = *(const UiCharRenameDone *) note.param;
        OnRenamed(done.oldName, done.newName);
    }
}

void CUiCharSelect::OnRenamed (const wchar_t oldName[], const wchar_t newName[]) {
    wchar_t renamedFrom[UI_CHAR_NAME_CHARS];
    wchar_t renamedTo[UI_CHAR_NAME_CHARS];
    StrCopy(renamedFrom, oldName, UI_CHAR_NAME_CHARS);
    StrCopy(renamedTo, newName, UI_CHAR_NAME_CHARS);
    FadeOut(UI_CHAR_CHILD_INFO);
    FadeOut(UI_CHAR_SELECT_CHILD_CHAR_RESTRICT);
    for (UiCharSelectEntry & entry : m_entries)
        if (!StrCmp(entry.record.name, renamedFrom, UI_CHAR_NAME_CHARS))
            StrCopy(entry.record.name, renamedTo, UI_CHAR_NAME_CHARS);
    UiCharSelectRename told = {};
    StrCopy(told.oldName, renamedFrom, UI_CHAR_NAME_CHARS);
    StrCopy(told.newName, renamedTo, UI_CHAR_NAME_CHARS);
    FrameNotify(m_frameId, UI_CHAR_SELECT_NOTIFY_RENAMED, 0, (void *) &told);
    const UiCharSelectorRename rename = { renamedFrom, renamedTo };
    FrameSendMsg(Selector(), UI_CHAR_SELECTOR_MSG_RENAME, (void *) &rename, nullptr);
    Select(renamedTo, false);
}

void CUiCharSelect::OnPostedEvent (void * msg) {
    const FrameMsgPostedEvent & posted = *(const FrameMsgPostedEvent *) msg;
    switch (posted.code) {
        case UICHSEL_EVENT_ACCOUNT_UPDATE:
        case NET_EVENT_ACCESS_CHANGED: Refresh(); break;
        case NET_EVENT_CHARACTER_DELETED: OnDeleteResult(posted.data, posted.bytes); break;
        case NET_EVENT_CHARACTER_SELECTED: OnSelectResult(posted.data, posted.bytes); break;
        case NET_EVENT_SUMMARY_STORED: SortBy(sortMode); break;
        case NET_EVENT_SHOP_STATUS: OnOfferResult(posted.data, posted.bytes); break;
        default: break;
    }
}

void CUiCharSelect::OnDeleteResult (const void * data, unsigned bytes) {
    const auto * result = UiChSelResult<GcCharacterDeleteResult>(data, bytes, "delete");
    if (!result)
        return;
    DestroyChild(UI_CHAR_SELECT_CHILD_DELETE_WAIT);
    FrameEnable(m_frameId, true);
    if (result->error == 0) {
        wchar_t name[UI_CHAR_NAME_CHARS];
        StrCopy(name, result->name, UI_CHAR_NAME_CHARS);
        RemoveDeleted(name);
    } else if (result->error != UICHSEL_ERROR_CANCELLED) {
        UiErrorRecord error = {};
        error.code          = (uint32_t) result->error;
        UiErrorBoxCreate(m_frameId, UI_CHAR_SELECT_CHILD_ERROR, NET_EVENT_CHARACTER_DELETED, error);
    }
}

void CUiCharSelect::OnSelectResult (const void * data, unsigned bytes) {
    const auto * result = UiChSelResult<GcSelectCharacterResult>(data, bytes, "select");
    if (!result)
        return;
    DestroyChild(UI_CHAR_SELECT_CHILD_SELECT_WAIT);
    FrameEnable(m_frameId, true);
    GcCharacterEntry record;
    if (result->error == 0) {
        if (m_selectedChar[0] && GcApiFindCharacter(m_selectedChar, &record))
            PlayNow(record);
    } else if (result->error != UICHSEL_ERROR_CANCELLED) {
        UiErrorRecord error = {};
        error.code          = (uint32_t) result->error;
        error.address       = result->address;
        UiErrorBoxCreate(m_frameId, UI_CHAR_SELECT_CHILD_ERROR, NET_EVENT_CHARACTER_SELECTED, error);
    }
}

void CUiCharSelect::OnOfferResult (const void * data, unsigned bytes) {
    const auto * result = UiChSelResult<GcShopWordResult>(data, bytes, "offer");
    if (!result || result->error)
        return;
    offerValue = result->word;
    if (!offerShown) {
        FrameCreate(m_frameId, 0, UI_CHAR_CHILD_PURCHASE, UiCharPurchaseProc, nullptr, L"Purchase");
        offerShown = 1;
        FrameSetForm(m_frameId, L"UiCharSelect");
    }
    FrameSendMsg(FrameGetChild(m_frameId, UI_CHAR_CHILD_PURCHASE), UI_CHAR_PURCHASE_MSG_SET_WORD,
                 FrameMsgFromValue(offerValue), nullptr);
}

int UiCharSelectProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CUiCharSelect>(hdr, msg, reply);
}
