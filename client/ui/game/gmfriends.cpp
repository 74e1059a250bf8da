// The friends window, its list panel and the own-status row.

#include "client/ui/game/gmfriends.h"
#include "client/ui/game/gmfriends_local.h"

#include "base/rtl/log.h"
#include "client/char/charcli.h"
#include "client/mission/mscli.h"
#include "client/net/cli/gcapi.h"
#include "client/net/cli/gctrans.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/uireauth.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"
#include "engine/text/text.h"

#include <cstring>
#include <iterator>

namespace {

constexpr uint32_t FRIENDS_PANEL_STYLES = FRAME_STYLE_FILL_PARENT;
constexpr uint32_t FRIENDS_VIEW_STYLES  = 0x20080;

const uint32_t s_groupFlags[FRIENDS_GROUPS] = { 0x6d, 0x2c, 0xb2, 0x0b, 0x0b };

// The own-status list's items, with the status each sets.
const unsigned s_statusTexts[]   = { 494, 491, 492, 493 };
const uint32_t s_statusOfItem[]  = { 1, 3, 2, 0 };
const int32_t  s_itemOfStatus[]  = { 3, 0, 2, 1 };
static_assert(std::size(s_itemOfStatus) == FRIEND_STATUSES);

int s_instanceCount = 0;

// ---------------------------------------------------------------------------
// The dialog
// ---------------------------------------------------------------------------

class FriendsDlg final : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        UI_ASSERT_NAMED(!s_instanceCount++, "!s_instanceCount++");
        Build(GcApiIsLoggedIn());
        FrameRegisterMsg(m_frameId, FRAME_MSG_POSTED_EVENT);
    }
    void OnDestroy () override { UI_ASSERT_NAMED(!--s_instanceCount, "!--s_instanceCount"); }
    void OnPostedEvent (void * msg) override {
        const auto & event = *(const FrameMsgPostedEvent *) msg;
        if (event.code != NET_EVENT_SESSION)
            return;
        uint32_t loggedIn = 0;
        if (event.bytes < sizeof(loggedIn) || !event.data) {
            LogPrintf(2, "Friends: short session event (%u bytes)", event.bytes);
            return;
        }
        memcpy(&loggedIn, event.data, sizeof(loggedIn));
        for (FrameChildCode code : { FRIENDS_CHILD_LIST, FRIENDS_CHILD_REAUTH })
            if (const FrameId child = FrameGetChild(m_frameId, code))
                FrameDestroy(child);
        Build(loggedIn != 0);
    }

private:
    void Build (bool loggedIn) {
        if (loggedIn)
            FrameCreate(m_frameId, FRIENDS_PANEL_STYLES, FRIENDS_CHILD_LIST, FriendsListProc, nullptr, nullptr);
        else
            FrameCreate(m_frameId, FRIENDS_PANEL_STYLES, FRIENDS_CHILD_REAUTH, UiReauthProc, nullptr, nullptr);
    }
};

// ---------------------------------------------------------------------------
// The list panel
// ---------------------------------------------------------------------------

const unsigned s_listMsgs[] = { UI_MSG_FRIEND_ADDED, UI_MSG_FRIEND_NOTICE, UI_MSG_FRIEND_REMOVED,
                                UI_MSG_FRIEND_STATUS_CHANGED };

class FriendsList final : public UiCtlInstance {
public:
    void OnCreate (void *) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Page () const { return CtlViewGetPage(FrameGetChild(m_frameId, 0)); }
    FrameId Group (unsigned group) const { return CtlFrameListGetItemFrameId(Page(), FRIENDS_ITEM_GROUP0 + group); }
    void    SendGroups (unsigned msgId, uintptr_t value) const;
    void    Place (const FriendRecord & record) const;
    void    UpdateEdits () const;
    void    AddByName (unsigned group, const wchar_t name[]) const;
};

void FriendsList::OnCreate (void *) {
    const FrameId view = FrameCreate(m_frameId, FRIENDS_VIEW_STYLES, 0, UiCtlViewProc, nullptr, nullptr);
    CtlViewSetPage(view, 0, CtlFrameListProc, nullptr);
    UI_ASSERT_NAMED(Page(), "containerFrame");
    CtlFrameListAddItem(Page(), 0, FRIENDS_ITEM_STATUS, FriendsStatusProc, nullptr);
    for (unsigned group = 0; group < FRIENDS_GROUPS; ++group)
        CtlFrameListAddItem(Page(), 0, FRIENDS_ITEM_GROUP0 + group, FriendsGroupProc, FrameMsgFromValue(group));
    uint32_t index = 0;
    while (const FriendRecord * record = FriendNext(&index))
        Place(*record);
    UpdateEdits();
    for (unsigned msgId : s_listMsgs)
        FrameRegisterMsg(m_frameId, msgId);
}

void FriendsList::SendGroups (unsigned msgId, uintptr_t value) const {
    for (unsigned group = 0; group < FRIENDS_GROUPS; ++group) {
        const FrameId frame = Group(group);
        UI_ASSERT_NAMED(frame, "groupFrame");
        FrameSendMsg(frame, msgId, FrameMsgFromValue(value), nullptr);
    }
}

void FriendsList::Place (const FriendRecord & record) const {
    const unsigned group = FriendsGroupOf(record);
    if (group < FRIENDS_GROUPS)
        FrameSendMsg(Group(group), FRIENDS_GROUP_MSG_ADD, (void *) &record, nullptr);
}

void FriendsList::UpdateEdits () const {
    const bool friendsRoom = FriendGetCategoryCount(FRIEND_CATEGORY_FRIENDS) < FRIENDS_MAX_FRIENDS;
    const bool ignoredRoom = FriendGetCategoryCount(FRIEND_CATEGORY_IGNORED) < FRIENDS_MAX_IGNORED;
    for (unsigned group = 0; group < FRIENDS_GROUPS; ++group) {
        const uint32_t flags = s_groupFlags[group];
        if (flags & FRIENDS_GROUP_FLAG_ADD_FRIEND)
            FrameSendMsg(Group(group), FRIENDS_GROUP_MSG_ENABLE_EDITS, FrameMsgFromValue(friendsRoom), nullptr);
        else if (flags & FRIENDS_GROUP_FLAG_ADD_IGNORE)
            FrameSendMsg(Group(group), FRIENDS_GROUP_MSG_ENABLE_EDITS, FrameMsgFromValue(ignoredRoom), nullptr);
    }
}

void FriendsList::AddByName (unsigned group, const wchar_t name[]) const {
    static const uint32_t s_categoryOfGroup[FRIENDS_GROUPS] = { 1, 1, 2, 3, 4 };
    if (group >= FRIENDS_GROUPS)
        return;
    const uint32_t category = s_categoryOfGroup[group];
    if (const FriendRecord * record = FriendFindByFriendName(name))
        FriendSetCategory(record->friendId, category);
    else
        FriendAdd(name, name, category);
}

void FriendsList::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode != 0 || note.notifyId != CTL_FRAMELIST_NOTIFY_ITEM)
        return;
    const FrameNotifyMsg & inner = *(const FrameNotifyMsg *) note.value;
    if (inner.childCode >= FRIENDS_ITEM_GROUP0 && inner.notifyId == FRIENDS_NOTIFY_NAME && inner.value)
        AddByName(inner.childCode - FRIENDS_ITEM_GROUP0, (const wchar_t *) inner.value);
}

bool FriendsList::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int *) {
    switch (hdr.msgId) {
        case UI_MSG_FRIEND_ADDED:
            Place(*(const FriendRecord *) msg);
            UpdateEdits();
            SendGroups(FRIENDS_GROUP_MSG_RESET_EDITS, 1);
            break;
        case UI_MSG_FRIEND_NOTICE:
            SendGroups(FRIENDS_GROUP_MSG_RESET_EDITS, 0);
            break;
        case UI_MSG_FRIEND_REMOVED:
            SendGroups(FRIENDS_GROUP_MSG_REMOVE, *(const uint32_t *) msg);
            UpdateEdits();
            SendGroups(FRIENDS_GROUP_MSG_RESET_EDITS, 1);
            break;
        case UI_MSG_FRIEND_STATUS_CHANGED: {
            const FriendRecord & record = *((const UiMsgFriendStatusChanged *) msg)->record;
            SendGroups(FRIENDS_GROUP_MSG_REMOVE, record.friendId);
            Place(record);
            UpdateEdits();
            SendGroups(FRIENDS_GROUP_MSG_RESET_EDITS, 1);
            break;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// The own-status row
// ---------------------------------------------------------------------------

constexpr Argb     FRIENDS_OWN_NAME_COLOR  = 0xFFFFEAB8;
constexpr uintptr_t FRIENDS_OWN_NAME_EFFECT = 16;
constexpr unsigned FRIENDS_TEXT_STATUS_LABEL = 490;

class FriendsStatus final : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        const FrameId name = FrameCreate(m_frameId, 0, FRIENDS_STATUS_CHILD_NAME, UiCtlTextProc, nullptr, L"CharName");
        CtlTextSetColor(name, FRIENDS_OWN_NAME_COLOR);
        FrameSendMsg(name, CTLTEXT_MSG_SET_EFFECT, FrameMsgFromValue(FRIENDS_OWN_NAME_EFFECT), nullptr);
        FrameSetTextStyle(name, 8);
        if (const CodedText own = CharCliPlayerGetName(MissionCliGetPlayerId()))
            CtlTextSetCodedText(name, own);
        CtlTextSetCodedText(
            FrameCreate(m_frameId, 0, FRIENDS_STATUS_CHILD_LABEL, UiCtlTextProc, nullptr, L"StatusLabel"),
            TextEncode(FRIENDS_TEXT_STATUS_LABEL));
        const FrameId list =
            FrameCreate(m_frameId, 0, FRIENDS_STATUS_CHILD_LIST, UiCtlDropListProc, nullptr, L"StatusList");
        for (unsigned item = 0; item < std::size(s_statusTexts); ++item)
            CtlDropListAddItem(list, TextEncode(s_statusTexts[item]), item);
        const int32_t selected = FriendsItemOfStatus(FriendGetOwnStatus());
        if (selected >= 0)
            CtlDropListSetSelection(list, selected);
        FrameSetForm(m_frameId, L"FriendsListStatus");
    }
    void OnChildNotify (void * msg) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        if (note.childCode == FRIENDS_STATUS_CHILD_LIST && note.notifyId == CTL_DROPLIST_NOTIFY_CHANGED &&
            note.value < std::size(s_statusOfItem))
            FriendSetStatus(FriendsStatusOfItem((unsigned) note.value));
    }
};

} // namespace

unsigned FriendsGroupOf (const FriendRecord & record) {
    switch (record.category) {
        case FRIEND_CATEGORY_FRIENDS:
            return record.status != 0 && record.status != FRIEND_STATUS_UNKNOWN ? 0 : 1;
        case FRIEND_CATEGORY_IGNORED: return 2;
        case FRIEND_CATEGORY_LOCAL_A: return 3;
        case FRIEND_CATEGORY_LOCAL_B: return 4;
        default:                      return FRIENDS_GROUPS;
    }
}

uint32_t FriendsGroupFlags (unsigned group) {
    return group < FRIENDS_GROUPS ? s_groupFlags[group] : 0;
}

uint32_t FriendsStatusOfItem (unsigned item) {
    return item < std::size(s_statusOfItem) ? s_statusOfItem[item] : FRIEND_STATUS_UNKNOWN;
}

int32_t FriendsItemOfStatus (uint32_t status) {
    return status < FRIEND_STATUSES ? s_itemOfStatus[status] : -1;
}

int FriendsDlgProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<FriendsDlg>(hdr, msg, reply);
}

int FriendsListProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<FriendsList>(hdr, msg, reply);
}

int FriendsStatusProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<FriendsStatus>(hdr, msg, reply);
}
