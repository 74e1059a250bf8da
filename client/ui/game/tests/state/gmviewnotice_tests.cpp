// The game view's announcement dialog and its feed of the online and
// offline notices, over the real game state.

#include "client/char/charquestui.h"
#include "client/char/chcliui.h"
#include "client/friend/friend.h"
#include "client/guild/guildcli.h"
#include "client/ui/game/gmannouncement.h"
#include "client/ui/game/gmcontext.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/gmperson.h"
#include "client/ui/game/tests/state/gmwindowtest.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"

#include <string>

namespace {

constexpr unsigned ROW_ANNOUNCEMENT = 7;

class GmViewNoticeTest : public GmWindowFixture {
protected:
    void SetUp () override {
        GmWindowFixture::SetUp();
        GmContextCreate();
    }
    void TearDown () override {
        FrameDestroyChildren(m_view);
        GmContextDestroy();
        GmWindowFixture::TearDown();
    }
    static void Announce (const wchar_t text[]) {
        UiMsgCharText msg = { text };
        FrameBroadcastMsg(UI_MSG_OPEN_ANNOUNCEMENT, &msg, nullptr);
    }
    std::wstring Shown () const {
        const FrameId dialog = GmFloatingDialogFind(m_view, ROW_ANNOUNCEMENT);
        if (!dialog)
            return L"<none>";
        TArray<wchar_t> text;
        CtlTextMlGetText(CtlViewGetPage(FrameGetChild(dialog, ANNOUNCEMENT_CHILD_VIEW)), &text);
        return text.Count() ? text.Ptr() : L"";
    }
    static void StatusChanged (uint32_t category, uint32_t status, uint32_t oldCategory, uint32_t oldStatus) {
        FriendRecord record = { category, status, {}, L"Pal", L"Hero", 5, 0 };
        UiMsgFriendStatusChanged msg = { &record, oldCategory, oldStatus };
        FrameBroadcastMsg(UI_MSG_FRIEND_STATUS_CHANGED, &msg, nullptr);
    }
    static unsigned Pending (uint32_t type) {
        unsigned count = 0;
        for (const PersonNotification * record = PersonEnumPending(nullptr); record; record = PersonEnumPending(record))
            count += record->type == type;
        return count;
    }
};

TEST_F(GmViewNoticeTest, OnlyTheNewestValidAnnouncementShows) {
    const std::wstring first = TextEncode(823), second = TextEncodeParams(823, { { TEXT_PARAM_NUMBER_FIRST, 2u } });
    Announce(first.c_str());
    const FrameId dialog = GmFloatingDialogFind(m_view, ROW_ANNOUNCEMENT);
    EXPECT_EQ(first, Shown());
    Announce(second.c_str());
    EXPECT_EQ(second, Shown());
    EXPECT_FALSE(FrameIsValid(dialog)) << "the older one was destroyed";
    // A malformed text from the server shows the missing text.
    const wchar_t broken[] = { 0x105, CONCAT_LITERAL, 0 };  // a literal without its text
    Announce(broken);
    EXPECT_EQ(std::wstring(TextEncode(3)), Shown());
}

TEST_F(GmViewNoticeTest, FriendsGoingOnlineOrOfflineAreQueued) {
    StatusChanged(FRIEND_CATEGORY_FRIENDS, 1, FRIEND_CATEGORY_FRIENDS, 0);
    StatusChanged(FRIEND_CATEGORY_FRIENDS, 4, FRIEND_CATEGORY_FRIENDS, 2);
    // No change of the online state, or not a friend before and after: nothing.
    StatusChanged(FRIEND_CATEGORY_FRIENDS, 3, FRIEND_CATEGORY_FRIENDS, 1);
    StatusChanged(FRIEND_CATEGORY_IGNORED, 1, FRIEND_CATEGORY_IGNORED, 0);
    StatusChanged(FRIEND_CATEGORY_FRIENDS, 1, FRIEND_CATEGORY_IGNORED, 0);
    EXPECT_EQ(1u, Pending(PERSON_NOTIFY_ONLINE));
    EXPECT_EQ(1u, Pending(PERSON_NOTIFY_OFFLINE));
}

TEST_F(GmViewNoticeTest, GuildMembersGoingOnlineOrOfflineAreQueued) {
    GuildMember member = { L"Member", L"Hero", L"", L"", 0, 0, 0, 0, 1, 0 };
    for (uint32_t previous : { 0u, 1u, 2u }) {
        UiMsgGuildMemberUpdated msg = { &member, 0, previous };
        FrameBroadcastMsg(UI_MSG_GUILD_MEMBER_UPDATED, &msg, nullptr);
    }
    EXPECT_EQ(1u, Pending(PERSON_NOTIFY_ONLINE)) << "only the change from offline";
    member.detail             = 0;
    UiMsgGuildMemberUpdated msg = { &member, 0, 1 };
    FrameBroadcastMsg(UI_MSG_GUILD_MEMBER_UPDATED, &msg, nullptr);
    EXPECT_EQ(1u, Pending(PERSON_NOTIFY_OFFLINE));
}

} // namespace
