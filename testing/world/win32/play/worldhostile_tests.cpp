// The whole client against a hostile world: the authentication server
// sends 2 GiB of server-file parts to the first session, floods the
// character list at each login, claims every slot there is and sends
// 200,000 player records. The client stays logged in, within its memory,
// with no more cards than its bound.

#include "testing/world/win32/play/worldplay.h"

#include "client/net/cli/gcaccount.h"
#include "client/ui/account/actlogin.h"
#include "client/ui/char/uichselector.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

constexpr size_t WORLDHOSTILE_MEMORY_LIMIT = (size_t) 400 << 20;
const unsigned   WORLDHOSTILE_FLOODS[]     = { 1000, 50000 };
constexpr unsigned WORLDHOSTILE_PLAYERS    = 200000;
constexpr uint64_t WORLDHOSTILE_FILE_BYTES = (uint64_t) 2 << 30;

class WorldHostile : public WorldPlayTest {
protected:
    bool PrepareWorld (const std::wstring & iniPath) override {
        std::ofstream out(std::filesystem::path(iniPath), std::ios::binary | std::ios::app);
        out << "\r\n[Hostile]\r\nExtraCharacters=" << WORLDHOSTILE_FLOODS[0] << "," << WORLDHOSTILE_FLOODS[1]
            << "\r\nExtraSlots=65535\r\nPlayers=" << WORLDHOSTILE_PLAYERS << "\r\nServerFileBytes=" << WORLDHOSTILE_FILE_BYTES
            << "\r\n";
        return out.good();
    }

    // Whether the selector holds a card of that name.
    bool HasCard (FrameId selector, const std::wstring & name) {
        return WorldPlayOnContext<bool>([selector, name] {
            FrameSendMsg(selector, UI_CHAR_SELECTOR_MSG_SELECT, (void *) name.c_str(), nullptr);
            int32_t card = -1;
            FrameSendMsg(selector, UI_CHAR_SELECTOR_MSG_SELECTION, nullptr, &card);
            return card >= 0;
        });
    }

    // Character select after a flooded login, its cards at the bound.
    void ExpectBoundedCharacterSelect (unsigned login) {
        SCOPED_TRACE(login);
        ASSERT_TRUE(WaitForLines("auth: " + std::to_string(WORLDHOSTILE_FLOODS[login]) + " extra character entries sent"));
        ASSERT_TRUE(WaitForLines("auth: login replies sent", login + 1));
        ASSERT_TRUE(WaitForEnabled(L"Logout").id) << "logged in";
        const FrameId selector = WaitForFrame(L"Selector").id;
        ASSERT_TRUE(selector);
        // The portraits of the cards shown have their time to draw.
        ASSERT_TRUE(WaitClientSeconds(5));
        const unsigned kept = WorldPlayOnContext<unsigned>([] { return GcAccountGet().characters.Count(); });
        EXPECT_EQ(kept, GC_CHARACTER_SLOTS_MAX);
        const unsigned players = WorldPlayOnContext<unsigned>([] { return GcAccountGet().players.Count(); });
        EXPECT_GT(players, 0u);
        EXPECT_LE(players, GC_PLAYER_CACHE_MAX);
        EXPECT_TRUE(HasCard(selector, L"Ayla Demo"));
        const unsigned lastKept = GC_CHARACTER_SLOTS_MAX - 3;  // after the account's own two
        EXPECT_TRUE(HasCard(selector, L"Flood " + std::to_wstring(lastKept)));
        EXPECT_FALSE(HasCard(selector, L"Flood " + std::to_wstring(lastKept + 1)));
        const size_t bytes = TestMemoryBytes();
        printf("login %u: %u extra entries, %llu MiB\n", login + 1, WORLDHOSTILE_FLOODS[login],
               (unsigned long long) (bytes >> 20));
        EXPECT_LT(bytes, WORLDHOSTILE_MEMORY_LIMIT);
    }
};

} // namespace

// Start-up runs once per process: the whole run is one test.
TEST_F(WorldHostile, FloodedCharacterListsLeaveTheClientLoggedInWithinItsMemory) {
    // The first session ends at the server file's limit, far short of the flood.
    ASSERT_TRUE(WaitForLines("auth: server file parts of "));
    for (const std::string & line : Transcript()) {
        unsigned long long sent = 0;
        if (sscanf(line.c_str(), "auth: server file parts of %llu bytes sent", &sent) == 1)
            EXPECT_LT(sent, WORLDHOSTILE_FILE_BYTES);
    }
    EXPECT_LT(TestMemoryBytes(), WORLDHOSTILE_MEMORY_LIMIT);

    ASSERT_TRUE(WaitForEnabled(L"EditAccount").id);
    Type(L"demo@example.com\tdemo-password-1");
    ASSERT_TRUE(ClickWhenEnabled(L"BtnLogin"));
    ExpectBoundedCharacterSelect(0);
    if (HasFatalFailure())
        return;

    // Out to the login page and in again, to the larger flood.
    ASSERT_TRUE(ClickWhenEnabled(L"Logout"));
    ASSERT_TRUE(WaitForEnabled(L"EditAccount").id);
    WorldPlayOnContext<bool>([] { return FrameSendMsg(WorldPlayFind(L"Login").id, LOGIN_DLG_MSG_RESET, nullptr, nullptr); });
    Type(L"demo@example.com\tdemo-password-1");
    ASSERT_TRUE(ClickLogin(L"demo@example.com", L"demo-password-1"));
    ExpectBoundedCharacterSelect(1);
}
