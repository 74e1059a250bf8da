#include "testing/gamestatetest.h"
#include "client/chat/ctchat.h"

#include "client/friend/friend.h"
#include "client/net/cli/gcapi.h"
#include "engine/text/text.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class ChatEdit : public GameStateTest {
protected:
    void SetUp () override {
        GameStateTest::SetUp();
        FriendsStart();
        ChatEditStart();
        Watch(UI_MSG_CHAT_EDIT_CHANGED, {});
    }
    void TearDown () override {
        ChatEditDeactivate();
        ChatEditStop();
        FriendsStop();
        GameStateTest::TearDown();
    }

    static std::wstring Line (const wchar_t line[]) { return line ? line : L"<null>"; }

    static std::vector<wchar_t> Set () {
        TArray<wchar_t> set;
        ChatEditGetPackedEncodedTextSet(&set);
        return std::vector<wchar_t>(set.begin(), set.end());
    }

    // The set that names these candidates in order.
    static std::vector<wchar_t> Expected (std::initializer_list<const wchar_t *> names) {
        std::vector<wchar_t> set;
        for (const wchar_t * name : names) {
            CodedText coded = TextEncodeParams(8, { { 7, name } });
            set.insert(set.end(), coded, coded + wcslen(coded) + 1);
        }
        return set;
    }
};

TEST_F(ChatEdit, FragmentsKeepTheirTextAndFocus) {
    TArray<wchar_t> text;
    uint32_t        focus = 9;
    ChatEditGetFragmentMessage(&text, &focus);
    ASSERT_EQ(1u, text.Count());
    EXPECT_EQ(0, text[0]);
    EXPECT_EQ(0u, focus);

    ChatEditSetFragmentMessage(L"hello", 1);
    ChatEditSetFragmentWhisperName(L"Ayla", 0);
    ChatEditGetFragmentMessage(&text, &focus);
    EXPECT_STREQ(L"hello", text.Ptr());
    EXPECT_EQ(6u, text.Count());
    EXPECT_EQ(1u, focus);
    ChatEditGetFragmentWhisperName(&text, &focus);
    EXPECT_STREQ(L"Ayla", text.Ptr());
    EXPECT_EQ(0u, focus);
}

TEST_F(ChatEdit, HistoryWalksOlderThenNewer) {
    EXPECT_EQ(nullptr, ChatEditHistoryOlder());
    EXPECT_EQ(nullptr, ChatEditHistoryNewer());
    ChatEditHistoryReset();
    ChatEditAddHistory(L"first");
    ChatEditAddHistory(L"second");
    ChatEditAddHistory(L"third");
    std::vector<std::wstring> walk;
    for (int i = 0; i < 4; ++i)
        walk.push_back(Line(ChatEditHistoryOlder()));
    for (int i = 0; i < 3; ++i)
        walk.push_back(Line(ChatEditHistoryNewer()));
    EXPECT_EQ((std::vector<std::wstring>{ L"third", L"second", L"first", L"first", L"second", L"third", L"<null>" }),
              walk);

    ChatEditHistoryReset();
    EXPECT_EQ(L"third", Line(ChatEditHistoryOlder()));
}

TEST_F(ChatEdit, RepeatedLinesAreKeptOnceAndTheOldestDropsPastFifty) {
    ChatEditAddHistory(L"same");
    ChatEditAddHistory(L"same");
    EXPECT_EQ(L"same", Line(ChatEditHistoryOlder()));
    EXPECT_EQ(L"same", Line(ChatEditHistoryOlder()));
    EXPECT_EQ(L"<null>", Line(ChatEditHistoryNewer()));

    ChatEditStop();
    ChatEditStart();
    for (int i = 0; i <= 50; ++i)
        ChatEditAddHistory(std::to_wstring(i).c_str());
    std::wstring oldest;
    for (int i = 0; i < 60; ++i)
        oldest = Line(ChatEditHistoryOlder());
    EXPECT_EQ(L"1", oldest);
}

TEST_F(ChatEdit, WhisperPartnersKeepTheEightMostRecent) {
    ChatEditAddWhisperName(L"Idle");
    EXPECT_EQ(nullptr, ChatEditGetLastWhisperName());  // not active
    EXPECT_TRUE(Set().empty());

    ChatEditActivate();
    EXPECT_TRUE(TakeBroadcasts().empty());  // both sets empty
    const wchar_t * names[] = { L"n1", L"n2", L"n3", L"n4", L"n5", L"n6", L"n7", L"n8" };
    for (const wchar_t * name : names)
        ChatEditAddWhisperName(name);
    EXPECT_EQ(8u, TakeBroadcasts().size());
    EXPECT_EQ(Expected({ L"n8", L"n7", L"n6", L"n5", L"n4", L"n3", L"n2", L"n1" }), Set());

    // A known name moves to the front: the set follows at the next rebuild.
    ChatEditAddWhisperName(L"n3");
    EXPECT_STREQ(L"n3", ChatEditGetLastWhisperName());
    EXPECT_TRUE(TakeBroadcasts().empty());

    ChatEditAddWhisperName(L"n9");
    EXPECT_EQ(1u, TakeBroadcasts().size());
    EXPECT_EQ(Expected({ L"n9", L"n3", L"n8", L"n7", L"n6", L"n5", L"n4", L"n2" }), Set());

    ChatEditRebuildNameSet();
    EXPECT_TRUE(TakeBroadcasts().empty());  // unchanged
}

TEST_F(ChatEdit, FriendsWithAStatusJoinTheNames) {
    ChatEditActivate();
    GcFriendResult entry = {};
    entry.listKind = 1;
    wcscpy(entry.accountName, L"Pal");
    wcscpy(entry.characterName, L"Knight");
    PostEvent(NET_EVENT_FRIEND_ADDED, 0, &entry, sizeof(entry));
    // The names follow the posted events 38 and 44 (this one no friend
    // event: it has no record).
    PostEvent(44, 0, nullptr, 0);
    EXPECT_EQ(Expected({ L"Knight" }), Set());
    EXPECT_EQ(1u, TakeBroadcasts().size());

    ChatEditStop();
    ChatEditStart();
    PostEvent(44, 0, nullptr, 0);
    EXPECT_EQ(Expected({ L"Knight" }), Set());
}

} // namespace

namespace {

// A template link joins the unsent message at its cursor, wherever that is.
TEST_F(ChatEdit, TemplateLinkGoesIntoTheMessageAtTheCursor) {
    const struct {
        const wchar_t * text;
        uint32_t        focus;
        const wchar_t * joined;
        uint32_t        after;
    } cases[] = {
        { L"", 0, L"[a;B]", 5 },
        { L"see ", 4, L"see [a;B]", 9 },
        { L"see  now", 4, L"see [a;B] now", 9 },
        { L"ab", 99, L"ab[a;B]", 7 },  // a cursor past the end counts as the end
    };
    for (const auto & c : cases) {
        ChatEditSetFragmentMessage(c.text, c.focus);
        ChatEditInsertTemplate(L"[a;B]");
        TArray<wchar_t> text;
        uint32_t        focus = 0;
        ChatEditGetFragmentMessage(&text, &focus);
        EXPECT_EQ(std::wstring(c.joined), text.Ptr()) << c.text;
        EXPECT_EQ(c.after, focus) << c.text;
    }
}

} // namespace
