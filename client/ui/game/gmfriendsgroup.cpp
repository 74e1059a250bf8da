// A group of the friends window and its entries. A group shows only while it
// has entries or an add edit the lists have room for; collapsing it hides all
// but its header, and the collapsed groups stay so for the program's life.

#include "client/ui/game/gmfriends_local.h"

#include "base/rtl/array.h"
#include "base/rtl/str.h"
#include "client/const/constmission.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictlgroupheader.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/controls/gmctlcharaction.h"
#include "client/ui/game/gmtext.h"
#include "client/ui/game/gmviewmsg.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"
#include "net/gamelib/gmname.h"

#include <cwchar>

namespace {

constexpr uint32_t GROUP_LIST_STYLES  = 0x300;
constexpr uint32_t GROUP_EDIT_STYLES  = 0x92e000;
constexpr uint32_t GROUP_RENAME_STYLES = 0x30;
constexpr unsigned GROUP_TEXT_HINT_FRIEND = 497;
constexpr unsigned GROUP_TEXT_HINT_IGNORE = 498;

const unsigned s_groupTitles[FRIENDS_GROUPS] = { 486, 487, 488, 59771, 59772 };

// Bit g: group g is expanded.
uint32_t s_expanded = (1u << FRIENDS_GROUPS) - 1;

const wchar_t * EntryName (FrameId entry) {
    const wchar_t * name = nullptr;
    FrameSendMsg(entry, FRIENDS_ENTRY_MSG_GET_NAME, nullptr, &name);
    return name ? name : L"";
}

int EntrySortsAfter (FrameId a, FrameId b) {
    return StrCmpI(EntryName(a), EntryName(b)) > 0;
}

class FriendsGroup final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId List () const { return FrameGetChild(m_frameId, FRIENDS_GROUP_CHILD_LIST); }
    FrameId Item (FrameChildCode code) const { return CtlFrameListGetItemFrameId(List(), code); }
    FrameId Entries () const { return Item(FRIENDS_GROUP_ITEM_ENTRIES); }
    void    AddEdit (FrameChildCode code, unsigned hintTextId);
    void    ApplyVisibility ();
    void    ResetEdits (bool empty);
    void    EditNotify (FrameId edit, unsigned notifyId);
    void    Act (FrameChildCode friendId, uint32_t action);

    unsigned m_group        = 0;
    uint32_t m_flags        = 0;
    bool     m_editsEnabled = false;
};

void FriendsGroup::OnCreate (void * msg) {
    m_group = (unsigned) (uintptr_t) *(void **) msg;
    UI_ASSERT_NAMED(m_group < FRIENDS_GROUPS, "group < FRIEND_GROUPS");
    m_flags          = FriendsGroupFlags(m_group);
    const FrameId list = FrameCreate(m_frameId, GROUP_LIST_STYLES, FRIENDS_GROUP_CHILD_LIST, CtlFrameListProc,
                                     nullptr, nullptr);
    UI_ASSERT_NAMED(list, "listFrame");
    const FrameId header = CtlFrameListAddItem(list, 0, FRIENDS_GROUP_ITEM_HEADER, UiCtlGroupHeaderProc,
                                               (void *) TextEncode(s_groupTitles[m_group]));
    FrameSendMsg(header, UI_GROUPHEADER_MSG_SET_OPEN, FrameMsgFromValue((s_expanded >> m_group) & 1), nullptr);
    if (m_flags & FRIENDS_GROUP_FLAG_ADD_FRIEND)
        AddEdit(FRIENDS_GROUP_ITEM_ADD_FRIEND, GROUP_TEXT_HINT_FRIEND);
    if (m_flags & FRIENDS_GROUP_FLAG_ADD_IGNORE)
        AddEdit(FRIENDS_GROUP_ITEM_ADD_IGNORE, GROUP_TEXT_HINT_IGNORE);
    const FrameId entries = CtlFrameListAddItem(list, 0, FRIENDS_GROUP_ITEM_ENTRIES, CtlFrameListProc, nullptr);
    UI_ASSERT_NAMED(entries, "friendList");
    CtlFrameListSetSortFunc(entries, EntrySortsAfter);
    ApplyVisibility();
}

void FriendsGroup::AddEdit (FrameChildCode code, unsigned hintTextId) {
    const FrameId edit = CtlFrameListAddItem(List(), GROUP_EDIT_STYLES, code, UiCtlEditProc, nullptr);
    CtlEditSetHintText(edit, TextEncode(hintTextId));
    CtlEditSetMaxChars(edit, FRIEND_NAME_CHARS);
}

void FriendsGroup::ApplyVisibility () {
    const bool expanded = (s_expanded >> m_group) & 1;
    for (FrameChildCode code : { FRIENDS_GROUP_ITEM_ADD_FRIEND, FRIENDS_GROUP_ITEM_ADD_IGNORE })
        if (Item(code))
            CtlFrameListShowItem(List(), code, expanded && m_editsEnabled);
    CtlFrameListShowItem(List(), FRIENDS_GROUP_ITEM_ENTRIES, expanded);
    const bool hasEdit = (m_flags & (FRIENDS_GROUP_FLAG_ADD_FRIEND | FRIENDS_GROUP_FLAG_ADD_IGNORE)) != 0;
    const bool shown   = !CtlFrameListIsEmpty(Entries()) || (hasEdit && m_editsEnabled);
    CtlFrameListShowItem(FrameGetParent(m_frameId), FrameGetChildCode(m_frameId), shown);
}

void FriendsGroup::ResetEdits (bool empty) {
    for (FrameChildCode code : { FRIENDS_GROUP_ITEM_ADD_FRIEND, FRIENDS_GROUP_ITEM_ADD_IGNORE }) {
        const FrameId edit = Item(code);
        if (!edit)
            continue;
        FrameEnable(edit, true);
        if (!empty)
            continue;
        CtlEditSetText(edit, L"");
        if (FrameHasFocus(edit))
            FrameSetFocus(0);
    }
}

void FriendsGroup::EditNotify (FrameId edit, unsigned notifyId) {
    if (notifyId == CTL_EDIT_NOTIFY_ENTER) {
        wchar_t name[FRIEND_NAME_CHARS] = {};
        CtlEditGetText(edit, FRIEND_NAME_CHARS, name);
        if (!*name)
            return;
        NameNormalizeSpaces(name);
        if (!*name)  // white space alone names nobody
            return;
        FrameNotify(m_frameId, FRIENDS_NOTIFY_NAME, (uintptr_t) name, nullptr);
        FrameEnable(edit, false);
    } else if (notifyId == CTL_EDIT_NOTIFY_ESCAPE) {
        CtlEditSetText(edit, L"");
        FrameSetFocus(0);
    } else if (notifyId == CTL_EDIT_NOTIFY_TAB) {
        FrameSetFocus(0);
    }
}

void FriendsGroup::Act (FrameChildCode friendId, uint32_t action) {
    uint32_t index = 0;
    const FriendRecord * record = nullptr;
    while ((record = FriendNext(&index)) && record->friendId != (uint32_t) friendId) {
    }
    UI_ASSERT_NAMED(record, "data");
    if (!record)
        return;
    switch (action) {
        case FRIENDS_ACTION_WHISPER: {
            UiMsgChatWhisperTo whisper = { record->characterName };
            FrameBroadcastMsg(UI_MSG_CHAT_WHISPER_TO, &whisper, nullptr);
            break;
        }
        case FRIENDS_ACTION_BEFRIEND: FriendSetCategory(friendId, FRIEND_CATEGORY_FRIENDS); break;
        case FRIENDS_ACTION_REMOVE:
        case FRIENDS_ACTION_UNIGNORE: FriendRemove(friendId); break;
        case FRIENDS_ACTION_IGNORE:   FriendSetCategory(friendId, FRIEND_CATEGORY_IGNORED); break;
        case FRIENDS_ACTION_RENAME:
            if (const FrameId old = FrameGetChild(m_frameId, FRIENDS_GROUP_CHILD_RENAME))
                FrameDestroy(old);
            FrameSubclass(FrameCreate(m_frameId, GROUP_RENAME_STYLES, FRIENDS_GROUP_CHILD_RENAME,
                                      FriendsRenameDlgProc, (void *) record, nullptr),
                          UiCtlDlgProc, 0);
            break;
    }
}

void FriendsGroup::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode != FRIENDS_GROUP_CHILD_LIST || note.notifyId != CTL_FRAMELIST_NOTIFY_ITEM)
        return;
    const FrameNotifyMsg & inner = *(const FrameNotifyMsg *) note.value;
    switch (inner.childCode) {
        case FRIENDS_GROUP_ITEM_HEADER:
            if (inner.notifyId == FRAME_NOTIFY_EX) {
                s_expanded = inner.value ? s_expanded | (1u << m_group) : s_expanded & ~(1u << m_group);
                ApplyVisibility();
            }
            break;
        case FRIENDS_GROUP_ITEM_ADD_FRIEND:
        case FRIENDS_GROUP_ITEM_ADD_IGNORE:
            EditNotify(Item(inner.childCode), inner.notifyId);
            break;
        case FRIENDS_GROUP_ITEM_ENTRIES: {
            if (inner.notifyId != CTL_FRAMELIST_NOTIFY_ITEM)
                break;
            const FrameNotifyMsg & entry = *(const FrameNotifyMsg *) inner.value;
            if (entry.notifyId == FRIENDS_NOTIFY_ACTION)
                Act(entry.childCode, (uint32_t) entry.value);
            break;
        }
    }
}

void FriendsGroup::OnResize (void * msg) {
    const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
    MathRect       rect = { 0, 0, size.x, size.y };
    FramePlaceInMargins(List(), 0x60, &rect, nullptr);
}

void FriendsGroup::OnMeasure (void * msg) {
    const auto & measure  = *(const FrameMsgMeasure *) msg;
    MathRect     rect     = { 0, 0, measure.availableWidth, 100000 };
    MathVec2     occupied = { 0, 0 };
    FrameMeasureInMargins(List(), 0x130, &rect, &occupied, nullptr);
    *measure.answer = { measure.availableWidth, occupied.y };
}

bool FriendsGroup::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    switch (hdr.msgId) {
        case FRIENDS_GROUP_MSG_ADD: {
            const FriendRecord * record = (const FriendRecord *) msg;
            const FrameId        entries = Entries();
            UI_ASSERT_NAMED(entries, "friendList");
            if (CtlFrameListGetItemFrameId(entries, record->friendId))
                CtlFrameListRemoveItem(entries, record->friendId);
            CtlFrameListAddItem(entries, 0, record->friendId, FriendsEntryProc, (void *) record);
            CtlFrameListResortItem(entries, record->friendId);
            break;
        }
        case FRIENDS_GROUP_MSG_ENABLE_EDITS:
            m_editsEnabled = FrameMsgValue(msg) != 0;
            break;
        case FRIENDS_GROUP_MSG_REMOVE: {
            const FrameChildCode code = (FrameChildCode) FrameMsgValue(msg);
            if (CtlFrameListGetItemFrameId(Entries(), code))
                CtlFrameListRemoveItem(Entries(), code);
            break;
        }
        case FRIENDS_GROUP_MSG_RESET_EDITS:
            ResetEdits(FrameMsgValue(msg) != 0);
            break;
        default:
            return false;
    }
    ApplyVisibility();
    *result = 1;
    return true;
}

// ---------------------------------------------------------------------------
// An entry
// ---------------------------------------------------------------------------

constexpr Argb     ENTRY_COLOR_ONLINE  = 0xFFFFEAB8;
constexpr Argb     ENTRY_COLOR_OFFLINE = 0xFFA0A0A0;
constexpr Argb     ENTRY_COLOR_OTHER   = 0xFFF0F0F0;
constexpr Argb     ENTRY_COLOR_HOVER   = 0xFFFFF5DF;
constexpr uint32_t ENTRY_TEXT_STYLES   = 0xa0000;
constexpr uintptr_t ENTRY_NAME_EFFECT  = 16;
constexpr unsigned ENTRY_TEXT_NAMES    = 489;
constexpr unsigned ENTRY_TEXT_NAME     = 8;
constexpr unsigned ENTRY_TEXT_MAP      = 2067;
constexpr unsigned ENTRY_TEXT_STATUS_2 = 496;
constexpr unsigned ENTRY_TEXT_STATUS_3 = 495;

class FriendsEntry final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnQueryInsets (void * reply) override { *(MathRect *) reply = { 0, 1, 0, 1 }; }
    void OnMouseHover (void * msg) override;
    void OnMouseDown (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }

    wchar_t  m_name[FRIEND_NAME_CHARS + 1] = {};
    uint32_t m_flags = 0;
    Argb     m_color = ENTRY_COLOR_OTHER;
};

void FriendsEntry::OnCreate (void * msg) {
    const FriendRecord * record = *(const FriendRecord * const *) msg;
    UI_ASSERT_NAMED(record, "msg.createParam");
    wmemcpy(m_name, record->friendName, FRIEND_NAME_CHARS);
    const unsigned group = FriendsGroupOf(*record);
    m_flags              = FriendsGroupFlags(group);
    m_color = group == 0 ? ENTRY_COLOR_ONLINE : group == 1 ? ENTRY_COLOR_OFFLINE : ENTRY_COLOR_OTHER;

    wchar_t characterName[FRIEND_NAME_CHARS + 1] = {};
    wmemcpy(characterName, record->characterName, FRIEND_NAME_CHARS);
    const bool      playing = group == 0 || group == 3 || group == 4;
    TArray<wchar_t> text, first, second;
    if (playing && *characterName && StrCmp(characterName, m_name))
        TextEncodeParamsToBuffer(&text, ENTRY_TEXT_NAMES,
                                 { { TEXT_PARAM_LITERAL_FIRST, GmTextPlayerLiteral(&first, m_name) },
                                   { TEXT_PARAM_LITERAL_FIRST + 1, GmTextPlayerLiteral(&second, characterName) } });
    else
        TextEncodeParamsToBuffer(&text, ENTRY_TEXT_NAME,
                                 { { TEXT_PARAM_LITERAL_FIRST, GmTextPlayerLiteral(&first, m_name) } });
    // The location is the server's word: only a known map is named.
    if (playing && record->info && record->info < MISSIONS)
        TextAppendParamsToBuffer(&text, ENTRY_TEXT_MAP,
                                 { { TEXT_PARAM_LITERAL_FIRST, L"" },
                                   { TEXT_PARAM_CODED_FIRST,
                                     TextEncode(ConstMissionGetClientData(record->info).nameTextId) } });

    GmCharActionCreate action = { m_flags & FRIENDS_GROUP_ACTION_MASK, {} };
    wmemcpy(action.name, m_name, FRIEND_NAME_CHARS);
    UI_ASSERT_NAMED(FrameCreate(m_frameId, 0, FRIENDS_ENTRY_CHILD_ACTION, GmCharActionProc, &action, nullptr),
                    "actionButton");
    const uint32_t nameStyles = ENTRY_TEXT_STYLES | (m_flags & FRIENDS_GROUP_FLAG_WHISPER ? 0 : FRAME_STYLE_DISABLED);
    const FrameId  name = FrameCreate(m_frameId, nameStyles, FRIENDS_ENTRY_CHILD_NAME, UiCtlTextProc, nullptr, nullptr);
    FrameSendMsg(name, CTLTEXT_MSG_SET_EFFECT, FrameMsgFromValue(ENTRY_NAME_EFFECT), nullptr);
    CtlTextSetCodedText(name, text.Ptr());
    CtlTextSetColor(name, m_color);
    if (record->status == 2 || record->status == 3) {
        const FrameId status =
            FrameCreate(m_frameId, ENTRY_TEXT_STYLES, FRIENDS_ENTRY_CHILD_STATUS, UiCtlTextProc, nullptr, nullptr);
        CtlTextSetCodedText(status, TextEncode(record->status == 2 ? ENTRY_TEXT_STATUS_2 : ENTRY_TEXT_STATUS_3));
        CtlTextSetColor(status, ENTRY_COLOR_OTHER);
    }
    FrameSetMouseFlags(m_frameId, 0, ~0u);
}

void FriendsEntry::OnMouseHover (void * msg) {
    const FrameId name = Child(FRIENDS_ENTRY_CHILD_NAME);
    if (FrameIsEnabled(name))
        CtlTextSetColor(name, FrameMsgValue(msg) ? ENTRY_COLOR_HOVER : m_color);
}

void FriendsEntry::OnMouseDown (void * msg) {
    const FrameMouseMsg & mouse = *(const FrameMouseMsg *) msg;
    if (mouse.button == 0 && (mouse.doubleClick & 1) && (m_flags & FRIENDS_GROUP_FLAG_WHISPER))
        FrameNotify(m_frameId, FRIENDS_NOTIFY_ACTION, FRIENDS_ACTION_WHISPER, nullptr);
}

void FriendsEntry::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode == FRIENDS_ENTRY_CHILD_ACTION && note.notifyId == GM_CHAR_ACTION_NOTIFY_CHOSEN)
        FrameNotify(m_frameId, FRIENDS_NOTIFY_ACTION, note.value, nullptr);
}

void FriendsEntry::OnResize (void * msg) {
    const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
    MathRect       rect = { 0, 0, size.x, size.y };
    FramePlaceInMargins(Child(FRIENDS_ENTRY_CHILD_ACTION), 0x86, &rect, nullptr);
    if (const FrameId status = Child(FRIENDS_ENTRY_CHILD_STATUS))
        FramePlaceInMargins(status, 0x8a, &rect, nullptr);
    FramePlaceInMargins(Child(FRIENDS_ENTRY_CHILD_NAME), 6, &rect, nullptr);
}

void FriendsEntry::OnMeasure (void * msg) {
    const auto & measure  = *(const FrameMsgMeasure *) msg;
    MathRect     rect     = { 0, 0, measure.availableWidth, 100000 };
    MathVec2     occupied = { 0, 0 };
    FrameMeasureInMargins(Child(FRIENDS_ENTRY_CHILD_ACTION), 0x130, &rect, &occupied, nullptr);
    *measure.answer = { measure.availableWidth, occupied.y };
}

bool FriendsEntry::OnControlMsg (const FrameMsgHdr & hdr, void *, void * reply, int * result) {
    if (hdr.msgId != FRIENDS_ENTRY_MSG_GET_NAME)
        return false;
    *(const wchar_t **) reply = m_name;
    *result                   = 1;
    return true;
}

} // namespace

int FriendsGroupProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<FriendsGroup>(hdr, msg, reply);
}

int FriendsEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<FriendsEntry>(hdr, msg, reply);
}
