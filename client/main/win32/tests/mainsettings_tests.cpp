// The settings profile's fixed hosts, server key and payment key, handed on
// at start-up;
// values that do not parse change nothing.

#include "client/main/main_local.h"
#include "testing/qvtest.h"

#include "base/os/exeaddr.h"
#include "base/rtl/file.h"
#include "base/rtl/handle.h"
#include "base/services/profile.h"
#include "net/msg/msg.h"
#include "net/services/hrvencrypt/hrvencrypt.h"
#include "net/services/hrvencrypt/tests/paymenttestkey.h"

#include <windows.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

namespace {

struct MainSettingsLookup {
    std::mutex              mutex;
    std::condition_variable done;
    bool                    answered = false;
    std::vector<NetAddress> addrs;
};

void MainSettingsAnswer (void * param, const wchar_t[], unsigned count, const NetAddress addrs[]) {
    MainSettingsLookup * lookup = (MainSettingsLookup *) param;
    std::lock_guard<std::mutex> lock(lookup->mutex);
    lookup->addrs.assign(addrs, addrs + count);
    lookup->answered = true;
    lookup->done.notify_all();
}

class MainSettings : public ::testing::Test {
protected:
    void SetUp () override {
        std::filesystem::path path = std::filesystem::path(TestDataDir()) / "mainsettings.dat";
        std::error_code       ignored;
        std::filesystem::remove(path, ignored);
        m_archive = ArchiveOpen(path.wstring().c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
        ASSERT_TRUE(m_archive);
        ArchiveSetDefault(m_archive);
        unsigned bytes;
        memcpy(m_savedKey, MsgConnGetKeyParams(&bytes), sizeof(m_savedKey));
    }
    void TearDown () override {
        MsgConnSetKeyParams(sizeof(m_savedKey), m_savedKey);
        IoLookupSetHosts(0, nullptr);
        HandleClose(m_archive);
    }

    // The settings profile with these Hosts entries, server key and payment key (none when empty).
    void Write (const std::vector<std::pair<std::wstring, std::wstring>> & hosts, const std::wstring & key,
                const std::wstring & paymentKey = L"") {
        wchar_t path[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(path, 1);
        HProfile profile = ProfileCreate();
        ProfileSetUnsigned(profile, L"File", L"ClientPort", 6112, 0);
        for (const auto & host : hosts)
            ProfileSetString(profile, L"Hosts", host.first.c_str(), host.second.c_str(), 0);
        if (!key.empty())
            ProfileSetString(profile, L"Net", L"ServerKey", key.c_str(), 0);
        if (!paymentKey.empty())
            ProfileSetString(profile, L"Net", L"PaymentKey", paymentKey.c_str(), 0);
        ASSERT_TRUE(ProfileSave(profile, path));
        HandleClose(profile);
    }

    std::vector<NetAddress> Lookup (const wchar_t name[]) {
        MainSettingsLookup lookup;
        unsigned       id;
        IoLookupStart(&id, MainSettingsAnswer, name, 6112, &lookup);
        std::unique_lock<std::mutex> lock(lookup.mutex);
        EXPECT_TRUE(lookup.done.wait_for(lock, std::chrono::seconds(30), [&] { return lookup.answered; }));
        return lookup.addrs;
    }

    static std::wstring Hex (const uint8_t * bytes, unsigned count) {
        std::wstring text;
        for (unsigned i = 0; i < count; ++i) {
            text += L"0123456789abcdef"[bytes[i] >> 4];
            text += L"0123456789abcdef"[bytes[i] & 15];
        }
        return text;
    }

    HArchive m_archive = nullptr;
    uint8_t  m_savedKey[MSG_KEY_PARAMS_BYTES];
};

struct MainSettingsKeyCase {
    const char * name;
    bool         taken;
    // Applied to the hex text of a good block.
    std::wstring (*edit) (std::wstring text);
};

} // namespace

TEST_F(MainSettings, FixedHostsAnswerTheirNamesAndBadAddressesAreLeftOut) {
    Write({ { L"File1.world.test", L"127.0.0.1" }, { L"File2.world.test", L"no.address" } }, L"");
    MainApplySettings();
    std::vector<NetAddress> addrs = Lookup(L"file1.world.test");
    ASSERT_EQ(addrs.size(), 1u);
    wchar_t text[32];
    AddrToString(addrs[0], text, 32, ADDR_FORMAT_IP_PORT);
    EXPECT_EQ(std::wstring(text), L"127.0.0.1:6112");
    EXPECT_TRUE(Lookup(L"File2.world.test").empty()) << "a host without an address is not fixed";
}

TEST_F(MainSettings, AServerKeyIsTakenOnlyAsAWholeVersion1Block) {
    uint8_t block[MSG_KEY_PARAMS_BYTES];
    for (unsigned i = 0; i < sizeof(block); ++i)
        block[i] = (uint8_t) (i * 7 + 3);
    block[0] = 1;
    block[1] = block[2] = block[3] = 0;
    const std::wstring good  = Hex(block, sizeof(block));
    const MainSettingsKeyCase      cases[] = {
        { "Good", true, [] (std::wstring t) { return t; } },
        { "UpperCase", true, [] (std::wstring t) { for (wchar_t & c : t) c = (wchar_t) towupper(c); return t; } },
        { "Short", false, [] (std::wstring t) { return t.substr(2); } },
        { "Long", false, [] (std::wstring t) { return t + L"00"; } },
        { "NotHex", false, [] (std::wstring t) { t[100] = L'g'; return t; } },
        { "Version2", false, [] (std::wstring t) { t[1] = L'2'; return t; } },
    };
    for (const MainSettingsKeyCase & c : cases) {
        MsgConnSetKeyParams(sizeof(m_savedKey), m_savedKey);
        Write({}, c.edit(good));
        MainApplySettings();
        unsigned bytes;
        bool     taken = !memcmp(MsgConnGetKeyParams(&bytes), block, sizeof(block));
        bool     kept  = !memcmp(MsgConnGetKeyParams(&bytes), m_savedKey, sizeof(m_savedKey));
        EXPECT_EQ(taken, c.taken) << c.name;
        EXPECT_EQ(kept, !c.taken) << c.name;
    }
}

// A payment key that does not parse leaves the built-in one (the test key
// cannot read its blocks); the test key's public half is taken.
TEST_F(MainSettings, APaymentKeyIsTakenOnlyAsAUsableModulus) {
    const std::wstring good = Hex(PAYMENT_TEST_MODULUS, PAYMENT_TEST_BYTES);
    const std::wstring bad[] = { good.substr(1), good.substr(0, 100) + L"x" + good.substr(101), good.substr(0, 64) };
    for (const std::wstring & key : bad) {
        Write({}, L"", key);
        MainApplySettings();
        uint8_t block[PAYMENT_TEST_BYTES];
        ASSERT_EQ(PaymentDataEncrypt(sizeof(block), block, L"4111111111111111", L"123"), sizeof(block));
        std::string error;
        PaymentTestDecrypt(block, &error);
        EXPECT_NE(error, "") << key.size();
    }
    Write({}, L"", good);
    MainApplySettings();
    uint8_t block[PAYMENT_TEST_BYTES];
    ASSERT_EQ(PaymentDataEncrypt(sizeof(block), block, L"4111111111111111", L"123"), sizeof(block));
    std::string error;
    EXPECT_EQ(PaymentTestDecrypt(block, &error), "4111111111111111:123");
}
