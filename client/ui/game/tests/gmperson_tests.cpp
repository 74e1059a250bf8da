// The online and offline notice queue: reports of one character and kind
// coalesce for two seconds, the other kind keeps its own record, a reset
// drops everything.

#include "client/ui/game/gmperson.h"

#include "client/ui/game/gmsubcontext.h"
#include "testing/qvtest.h"

#include <string>
#include <vector>

namespace {

struct Pending {
    uint32_t     type;
    std::wstring character, friendName, guildMember;
    bool operator== (const Pending &) const = default;
};

std::wstring Text (const TArray<wchar_t> & text) {
    return text.Count() ? text.Ptr() : L"";
}

std::vector<Pending> TakePending () {
    std::vector<Pending> all;
    for (const PersonNotification * record = PersonEnumPending(nullptr); record; record = PersonEnumPending(record))
        all.push_back({ record->type, Text(record->characterName), Text(record->friendName),
                        Text(record->guildMemberName) });
    return all;
}

class GmPersonTest : public ::testing::Test {
protected:
    void SetUp () override { PersonContextCreate(); }
    void TearDown () override { PersonContextDestroy(); }
};

TEST_F(GmPersonTest, OneCharactersReportsCoalesceUntilTwoSecondsAfterTheFirst) {
    PersonNotifyFriendOnline(L"Pal", L"Hero");
    PersonContextUpdate(1.5f);
    // Another case of the same name is the same character; the later name holds.
    PersonNotifyGuildMemberOnline(L"Member", L"HERO");
    PersonNotifyFriendOnline(L"Pal Renamed", L"hero");
    EXPECT_EQ((std::vector<Pending>{ { PERSON_NOTIFY_ONLINE, L"Hero", L"Pal Renamed", L"Member" } }), TakePending());
    PersonContextUpdate(0.4f);
    EXPECT_EQ(1u, TakePending().size()) << "1.9 s after the first report";
    PersonContextUpdate(0.1f);
    EXPECT_TRUE(TakePending().empty()) << "2 s after the first report, not after the last";
}

TEST_F(GmPersonTest, OnlineAndOfflineOfOneCharacterAreTwoRecords) {
    PersonNotifyFriendOnline(L"Pal", L"Hero");
    PersonNotifyFriendOffline(L"Pal", L"Hero");
    PersonNotifyGuildMemberOffline(L"Member", L"Other");
    EXPECT_EQ((std::vector<Pending>{ { PERSON_NOTIFY_ONLINE, L"Hero", L"Pal", L"" },
                                     { PERSON_NOTIFY_OFFLINE, L"Hero", L"Pal", L"" },
                                     { PERSON_NOTIFY_OFFLINE, L"Other", L"", L"Member" } }),
              TakePending());
}

TEST_F(GmPersonTest, AResetFreesPendingRecordsAndNamesAreRequired) {
    PersonNotifyFriendOnline(L"Pal", L"Hero");
    PersonNotifyGuildMemberOnline(L"Member", L"Other");
    PersonContextReset();
    EXPECT_TRUE(TakePending().empty());
    PersonContextUpdate(5);
    EXPECT_ASSERT(PersonNotifyFriendOnline(nullptr, L"Hero"), "friendName");
    EXPECT_ASSERT(PersonNotifyGuildMemberOffline(L"Member", nullptr), "characterName");
    EXPECT_ASSERT(PersonContextCreate(), "!Person::s_context");
}

} // namespace
