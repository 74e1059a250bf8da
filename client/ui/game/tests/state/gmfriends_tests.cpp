// The friends window over the real friend module: the account server's
// friend events are posted as the network client posts them, and every
// request the window makes is read back from the account connection.

#include "client/ui/game/gmfriends.h"
#include "client/ui/game/gmfriends_local.h"

#include "client/net/cli/gcapi.h"
#include "client/net/cli/gctrans.h"
#include "client/ui/game/gmcontext.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/gmtext.h"
#include "client/ui/game/gmviewmsg.h"
#include "client/ui/game/tests/state/gmwindowtest.h"
#include "client/ui/uireauth.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frlocal.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::wstring>;

constexpr unsigned ROW_FRIENDS = 13;
constexpr unsigned EVENT_STATUS = 44;  // a friend's status and character
constexpr unsigned EVENT_RENAMED = 39;  // the answer to a rename
constexpr unsigned EVENT_LOCATION = 40;  // the map a friend is in

class GmFriendsTest : public GmWindowFixture {
protected:
    void SetUp () override {
        GmWindowFixture::SetUp();
        GmContextCreate();  // the view's online notices
        FriendsStart();
        FriendsClear();  // the own status unknown again
        GameStateAccount().friendCalls.clear();
        GameStateAccount().onlineStatuses.clear();
    }
    void TearDown () override {
        FrameDestroyChildren(m_view);
        FriendsStop();
        GmContextDestroy();
        GmWindowFixture::TearDown();
    }

    FrameId Open () { return GmFloatingDialogOpen(m_view, ROW_FRIENDS); }
    FrameId Window () const { return GmFloatingDialogFind(m_view, ROW_FRIENDS); }
    FrameId Page () const {
        return CtlViewGetPage(FrameGetChild(FrameGetChild(Window(), FRIENDS_CHILD_LIST), 0));
    }
    FrameId Group (unsigned group) const { return CtlFrameListGetItemFrameId(Page(), FRIENDS_ITEM_GROUP0 + group); }
    FrameId GroupItem (unsigned group, FrameChildCode code) const {
        return CtlFrameListGetItemFrameId(FrameGetChild(Group(group), FRIENDS_GROUP_CHILD_LIST), code);
    }
    FrameId Entry (unsigned group, uint32_t friendId) const {
        return CtlFrameListGetItemFrameId(GroupItem(group, FRIENDS_GROUP_ITEM_ENTRIES), friendId);
    }
    // The names of a group's entries, top down.
    Names NamesOf (unsigned group) const {
        Names          names;
        const FrameId  list = GroupItem(group, FRIENDS_GROUP_ITEM_ENTRIES);
        FrameChildCode code = 0;
        for (FrameId entry = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code); entry;
             entry = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_NEXT, code, nullptr, &code)) {
            const wchar_t * name = nullptr;
            FrameSendMsg(entry, FRIENDS_ENTRY_MSG_GET_NAME, nullptr, &name);
            names.emplace_back(name);
        }
        return names;
    }
    static std::wstring EditText (FrameId edit) {
        wchar_t text[32] = {};
        CtlEditGetText(edit, 32, text);
        return text;
    }

    // The account server's answers.
    void Added (uint32_t listKind, const wchar_t name[], uint8_t guid = 0) {
        GcFriendResult event = {};
        event.listKind = listKind;
        memset(event.playerId, guid, sizeof(event.playerId));
        wcsncpy(event.characterName, name, 19);
        wcsncpy(event.accountName, name, 19);
        PostEvent(NET_EVENT_FRIEND_ADDED, 0, &event, sizeof(event));
    }
    void Status (const wchar_t name[], const wchar_t character[], uint32_t status, uint8_t guid = 0) {
        struct {
            uint8_t  guid[16];
            wchar_t  name[20];
            wchar_t  character[20];
            uint32_t status;
        } event = {};
        memset(event.guid, guid, sizeof(event.guid));
        wcsncpy(event.name, name, 19);
        wcsncpy(event.character, character, 19);
        event.status = status;
        PostEvent(EVENT_STATUS, 0, &event, sizeof(event));
    }
    void Renamed (int32_t error, const wchar_t name[], uint8_t guid) {
        GcFriendRenameResult event = {};
        event.error = error;
        memset(event.playerId, guid, sizeof(event.playerId));
        wcsncpy(event.name, name, 19);
        PostEvent(EVENT_RENAMED, 0, &event, sizeof(event));
    }
    void Session (uint32_t loggedIn) { PostEvent(NET_EVENT_SESSION, 0, &loggedIn, sizeof(loggedIn)); }
    static uint32_t IdOf (const wchar_t name[]) { return FriendFindByFriendName(name)->friendId; }

    // The player types into a group's add edit and presses Enter.
    void Type (unsigned group, FrameChildCode edit, const wchar_t text[]) {
        CtlEditSetText(GroupItem(group, edit), text);
        FrameNotify(GroupItem(group, edit), CTL_EDIT_NOTIFY_ENTER, 0, nullptr);
    }
    void Act (unsigned group, const wchar_t name[], uint32_t action) {
        FrameNotify(Entry(group, IdOf(name)), FRIENDS_NOTIFY_ACTION, action, nullptr);
    }
    static std::vector<std::pair<std::string, uint32_t>> TakeCalls () {
        std::vector<std::pair<std::string, uint32_t>> calls;
        for (const GameStateFriendCall & call : GameStateAccount().friendCalls)
            calls.emplace_back(call.function + " " + std::string(call.friendName.begin(), call.friendName.end()),
                               call.listKind);
        GameStateAccount().friendCalls.clear();
        return calls;
    }
};

using Calls = std::vector<std::pair<std::string, uint32_t>>;

TEST_F(GmFriendsTest, FriendsGoOnlineIntoTheFirstGroupInNameOrder) {
    Added(1, L"Cara");
    Added(1, L"alan");
    Open();
    Added(1, L"Bob");
    EXPECT_EQ((Names{ L"alan", L"Bob", L"Cara" }), NamesOf(1));
    EXPECT_TRUE(NamesOf(0).empty());

    Status(L"Bob", L"Hero", 1);
    Status(L"Cara", L"Cara", 2);
    EXPECT_EQ((Names{ L"Bob", L"Cara" }), NamesOf(0));
    EXPECT_EQ((Names{ L"alan" }), NamesOf(1));
    EXPECT_FALSE(FrameGetChild(Entry(0, IdOf(L"Bob")), FRIENDS_ENTRY_CHILD_STATUS)) << "plainly online";
    EXPECT_TRUE(FrameGetChild(Entry(0, IdOf(L"Cara")), FRIENDS_ENTRY_CHILD_STATUS)) << "away";

    Status(L"alan", L"Al", 3);
    Status(L"Bob", L"Hero", 0);
    EXPECT_EQ((Names{ L"alan", L"Cara" }), NamesOf(0));
    EXPECT_EQ((Names{ L"Bob" }), NamesOf(1));
}

TEST_F(GmFriendsTest, EntriesNameTheCharacterAndTheMapOnlyWhileOnline) {
    Added(1, L"Same");
    Status(L"Same", L"Same", 1);
    Added(1, L"Other");
    Status(L"Other", L"Hero", 1);
    Added(1, L"Away");
    for (const wchar_t * name : { L"Other", L"Away" }) {
        struct {
            wchar_t  name[20];
            uint32_t mission;
            uint32_t more[3];
        } location = {};
        wcsncpy(location.name, name, 19);
        location.mission = 1;
        PostEvent(EVENT_LOCATION, 0, &location, sizeof(location));
    }
    Open();
    auto text = [&] (unsigned group, const wchar_t name[]) {
        TArray<wchar_t> coded;
        CtlTextGetCodedText(FrameGetChild(Entry(group, IdOf(name)), FRIENDS_ENTRY_CHILD_NAME), &coded);
        return std::wstring(coded.Ptr());
    };
    auto plain = [] (const wchar_t name[]) {
        TArray<wchar_t> literal;
        return std::wstring(TextEncodeParams(8, { { TEXT_PARAM_LITERAL_FIRST, GmTextPlayerLiteral(&literal, name) } }));
    };
    EXPECT_EQ(plain(L"Same"), text(0, L"Same")) << "the name once";
    EXPECT_EQ(plain(L"Away"), text(1, L"Away")) << "offline: no map";
    TArray<wchar_t> first, second;
    const std::wstring both = TextEncodeParams(489, { { TEXT_PARAM_LITERAL_FIRST, GmTextPlayerLiteral(&first, L"Other") },
                                                      { TEXT_PARAM_LITERAL_FIRST + 1,
                                                        GmTextPlayerLiteral(&second, L"Hero") } });
    const std::wstring shown = text(0, L"Other");
    EXPECT_EQ(both.substr(0, both.size() - 1), shown.substr(0, both.size() - 1)) << "both names";
    EXPECT_GT(shown.size(), both.size()) << "and the map after them";
}

TEST_F(GmFriendsTest, GroupsShowOnlyWithEntriesOrAnAddEdit) {
    Open();
    // The online group and the ignored group offer their add edits.
    for (unsigned group : { 0u, 2u })
        EXPECT_TRUE(FrameIsShown(Group(group))) << group;
    for (unsigned group : { 1u, 3u, 4u })
        EXPECT_FALSE(FrameIsShown(Group(group))) << group;
    const FriendRecord * local = FriendAdd(L"Pen", L"Pen", FRIEND_CATEGORY_LOCAL_A);
    EXPECT_TRUE(FrameIsShown(Group(3)));
    FriendRemove(local->friendId);
    EXPECT_FALSE(FrameIsShown(Group(3)));
}

TEST_F(GmFriendsTest, AFullListHidesItsAddEditUntilAnEntryGoes) {
    struct Case {
        uint32_t       listKind;
        unsigned       limit;
        unsigned       group;
        FrameChildCode edit;
    };
    for (const Case & c : { Case{ 1, 100, 0, FRIENDS_GROUP_ITEM_ADD_FRIEND },
                            Case{ 2, 20, 2, FRIENDS_GROUP_ITEM_ADD_IGNORE } }) {
        SCOPED_TRACE(c.listKind);
        FriendsClear();
        Open();
        for (unsigned i = 0; i + 1 < c.limit; ++i)
            Added(c.listKind, (L"Name" + std::to_wstring(i)).c_str());
        EXPECT_TRUE(FrameIsShown(GroupItem(c.group, c.edit)));
        CtlEditSetText(GroupItem(c.group, c.edit), L"Half typed");
        Added(c.listKind, L"Last");
        EXPECT_FALSE(FrameIsShown(GroupItem(c.group, c.edit)));
        Added(0, L"Last");  // removed
        EXPECT_TRUE(FrameIsShown(GroupItem(c.group, c.edit)));
        EXPECT_EQ(L"", EditText(GroupItem(c.group, c.edit)));
        GmFloatingDialogClose(m_view, ROW_FRIENDS);
    }
}

TEST_F(GmFriendsTest, ATypedNameMovesAKnownEntryOrAddsANewOne) {
    Added(2, L"Grim", 7);
    Open();
    Type(0, FRIENDS_GROUP_ITEM_ADD_FRIEND, L"  grim ");
    EXPECT_EQ((Calls{ { "GcApiFriendAddById Grim", 1 } }), TakeCalls()) << "moved, not added twice";
    EXPECT_FALSE(FrameIsEnabled(GroupItem(0, FRIENDS_GROUP_ITEM_ADD_FRIEND))) << "until the answer";

    FrameBroadcastMsg(UI_MSG_FRIEND_NOTICE, nullptr, nullptr);  // the request failed
    EXPECT_TRUE(FrameIsEnabled(GroupItem(0, FRIENDS_GROUP_ITEM_ADD_FRIEND)));
    EXPECT_EQ(L"Grim", EditText(GroupItem(0, FRIENDS_GROUP_ITEM_ADD_FRIEND))) << "kept for another try";

    Type(2, FRIENDS_GROUP_ITEM_ADD_IGNORE, L"new   pal");
    Type(0, FRIENDS_GROUP_ITEM_ADD_FRIEND, L"   ");
    EXPECT_EQ((Calls{ { "GcApiFriendAdd New Pal", 2 } }), TakeCalls());
}

TEST_F(GmFriendsTest, EntryActionsGoToTheFriendModule) {
    Added(1, L"Pal", 5);
    Status(L"Pal", L"Hero", 1, 5);
    Added(2, L"Foe", 6);
    Open();
    Watch(UI_MSG_CHAT_WHISPER_TO, { GsField::TEXT });
    Act(0, L"Pal", FRIENDS_ACTION_WHISPER);
    FrameMouseMsg click = {};
    click.doubleClick = 1;
    // As the input system delivers the double click.
    FrameMsgSend(FrameLookup(Entry(0, IdOf(L"Pal"))), FRAME_MSG_MOUSE_DOWN, &click, nullptr);
    FrameMsgSend(FrameLookup(Entry(2, IdOf(L"Foe"))), FRAME_MSG_MOUSE_DOWN, &click, nullptr);  // never the ignored
    const std::vector<GameStateBroadcast> whispers = TakeBroadcasts();
    ASSERT_EQ(2u, whispers.size());
    EXPECT_EQ(L"Hero", whispers[0].texts[0]);
    EXPECT_EQ(L"Hero", whispers[1].texts[0]);

    Act(0, L"Pal", FRIENDS_ACTION_IGNORE);
    Act(2, L"Foe", FRIENDS_ACTION_BEFRIEND);
    Act(2, L"Foe", FRIENDS_ACTION_UNIGNORE);
    EXPECT_EQ((Calls{ { "GcApiFriendAddById Pal", 2 }, { "GcApiFriendAddById Foe", 1 },
                      { "GcApiFriendAddById Foe", 0 } }),
              TakeCalls());
}

TEST_F(GmFriendsTest, TheStatusListSetsAndShowsTheOwnStatus) {
    Open();
    const FrameId list = FrameGetChild(CtlFrameListGetItemFrameId(Page(), FRIENDS_ITEM_STATUS),
                                       FRIENDS_STATUS_CHILD_LIST);
    ASSERT_EQ(4u, CtlDropListGetCount(list));
    EXPECT_EQ(-1, CtlDropListGetSelection(list)) << "status 4 selects nothing";
    for (unsigned item = 0; item < 4; ++item)
        FrameNotify(list, CTL_DROPLIST_NOTIFY_CHANGED, item, nullptr);
    EXPECT_EQ((std::vector<uint32_t>{ 1, 3, 2, 0 }), GameStateAccount().onlineStatuses);

    const int32_t itemOfStatus[] = { 3, 0, 2, 1 };
    for (uint32_t status : { 0u, 1u, 2u, 3u }) {
        FriendSetStatus(status);
        GmFloatingDialogClose(m_view, ROW_FRIENDS);
        Open();
        const FrameId reopened = FrameGetChild(CtlFrameListGetItemFrameId(Page(), FRIENDS_ITEM_STATUS),
                                               FRIENDS_STATUS_CHILD_LIST);
        EXPECT_EQ(itemOfStatus[status], CtlDropListGetSelection(reopened)) << status;
    }
}

TEST_F(GmFriendsTest, CollapsedGroupsKeepTheirHeaderAndStaySoAcrossWindows) {
    Added(2, L"Foe");
    Open();
    FrameNotify(GroupItem(2, FRIENDS_GROUP_ITEM_HEADER), FRAME_NOTIFY_EX, 0, nullptr);
    auto collapsed = [&] {
        return FrameIsShown(GroupItem(2, FRIENDS_GROUP_ITEM_HEADER)) &&
               !FrameIsShown(GroupItem(2, FRIENDS_GROUP_ITEM_ENTRIES)) &&
               !FrameIsShown(GroupItem(2, FRIENDS_GROUP_ITEM_ADD_IGNORE));
    };
    EXPECT_TRUE(collapsed());
    GmFloatingDialogClose(m_view, ROW_FRIENDS);
    Open();
    EXPECT_TRUE(collapsed());
    FrameNotify(GroupItem(2, FRIENDS_GROUP_ITEM_HEADER), FRAME_NOTIFY_EX, 1, nullptr);
    EXPECT_TRUE(FrameIsShown(GroupItem(2, FRIENDS_GROUP_ITEM_ENTRIES)));
    EXPECT_TRUE(FrameIsShown(GroupItem(2, FRIENDS_GROUP_ITEM_ADD_IGNORE)));
}

TEST_F(GmFriendsTest, TheSessionEventSwapsTheListAndTheReauthenticationPanel) {
    GameStateAccount().loggedIn = false;
    Open();
    EXPECT_TRUE(FrameGetChild(Window(), FRIENDS_CHILD_REAUTH));
    EXPECT_FALSE(FrameGetChild(Window(), FRIENDS_CHILD_LIST));
    Session(1);
    EXPECT_FALSE(FrameGetChild(Window(), FRIENDS_CHILD_REAUTH));
    EXPECT_TRUE(FrameGetChild(Window(), FRIENDS_CHILD_LIST));
    Session(0);
    EXPECT_TRUE(FrameGetChild(Window(), FRIENDS_CHILD_REAUTH));
    EXPECT_FALSE(FrameGetChild(Window(), FRIENDS_CHILD_LIST));
    GameStateAccount().loggedIn = true;
}

// ---- Rename -------------------------------------------------------------------

class GmFriendsRenameTest : public GmFriendsTest {
protected:
    void SetUp () override {
        GmFriendsTest::SetUp();
        Added(1, L"Pal", 5);
        Open();
        Act(1, L"Pal", FRIENDS_ACTION_RENAME);
        ASSERT_TRUE(Dialog());
        s_marks.clear();
        FrameSubclass(Child(FRIENDS_RENAME_CHILD_NEW_NAME), RecordMarks, 0);
    }
    FrameId Dialog () const { return FrameGetChild(Group(1), FRIENDS_GROUP_CHILD_RENAME); }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(Dialog(), code); }
    void    TypeNew (const wchar_t text[]) {
        CtlEditSetText(Child(FRIENDS_RENAME_CHILD_NEW_NAME), text);
        FrameNotify(Child(FRIENDS_RENAME_CHILD_NEW_NAME), CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
    }
    std::wstring ErrorText () const {
        TArray<wchar_t> coded;
        CtlTextGetCodedText(Child(FRIENDS_RENAME_CHILD_ERROR), &coded);
        return coded.Count() ? coded.Ptr() : L"";
    }

    static inline std::vector<std::vector<uint32_t>> s_marks;

private:
    static int RecordMarks (const FrameMsgHdr & hdr, void * msg, void * reply) {
        if (hdr.msgId == CTL_EDIT_MSG_SET_CHAR_MARKS) {
            const auto & marks = *(const CtlEditCharMarks *) msg;
            s_marks.emplace_back(marks.values, marks.values + marks.count);
        }
        return FrameDefProc(hdr, msg, reply);
    }
};

TEST_F(GmFriendsRenameTest, RefusedCharactersAreMarkedAndKeepOkDisabled) {
    EXPECT_FALSE(FrameIsEnabled(Child(FRIENDS_RENAME_CHILD_OK)));
    TypeNew(L"Pa\x4E00l");  // an ideograph the English chat refuses
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 0, 0, 1, 0 } }), s_marks);
    EXPECT_FALSE(FrameIsEnabled(Child(FRIENDS_RENAME_CHILD_OK)));
    ASSERT_TRUE(FrameIsShown(Child(FRIENDS_RENAME_CHILD_ERROR)));
    TArray<wchar_t> literal;
    EXPECT_EQ(std::wstring(TextEncodeParams(715, { { TEXT_PARAM_LITERAL_FIRST,
                                                     GmTextPlayerLiteral(&literal, L"Pa\x4E00l") } })),
              ErrorText())
        << "the typed name as it was typed";

    s_marks.clear();
    TypeNew(L"Buddy");
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ {} }), s_marks);
    EXPECT_FALSE(FrameIsShown(Child(FRIENDS_RENAME_CHILD_ERROR)));
    EXPECT_TRUE(FrameIsEnabled(Child(FRIENDS_RENAME_CHILD_OK)));
    TypeNew(L"");
    EXPECT_FALSE(FrameIsEnabled(Child(FRIENDS_RENAME_CHILD_OK)));
}

TEST_F(GmFriendsRenameTest, TheServersAnswerClosesTheDialogOrShowsWhy) {
    TypeNew(L"Buddy");
    FrameSendMsg(Child(FRIENDS_RENAME_CHILD_OK), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ((Calls{ { "GcApiFriendRename Buddy", 0 } }), TakeCalls());
    for (FrameChildCode code : { FRIENDS_RENAME_CHILD_OK, FRIENDS_RENAME_CHILD_CANCEL, FRIENDS_RENAME_CHILD_NEW_NAME })
        EXPECT_FALSE(FrameIsEnabled(Child(code))) << code;

    Renamed(36, L"Buddy", 5);
    ASSERT_TRUE(Dialog());
    EXPECT_TRUE(FrameIsShown(Child(FRIENDS_RENAME_CHILD_ERROR)));
    EXPECT_TRUE(FrameIsEnabled(Child(FRIENDS_RENAME_CHILD_CANCEL)));
    EXPECT_TRUE(FrameIsEnabled(Child(FRIENDS_RENAME_CHILD_NEW_NAME)));

    Renamed(0, L"Buddy", 5);
    EXPECT_FALSE(Dialog());
    EXPECT_EQ((Names{ L"Buddy" }), NamesOf(1)) << "the entry follows the new name";
}

} // namespace
