// A password given on the command line does not outlive the login: a child
// runs the whole client against the world, logs in with it, and crashes;
// neither the crash report nor the dump holds it.

#include "testing/world/win32/play/worldplay.h"

#include "base/rtl/error.h"
#include "client/param/param.h"

#include <algorithm>
#include <filesystem>

namespace {

const wchar_t WORLDSECRET_PASSWORD[] = L"demo-password-1";

// Read at run time: a null the compiler can see may be optimised away.
int * volatile s_worldSecretNull = nullptr;

// The client's run in the child, by hand: the parent starts no client.
class WorldSecretRun : public WorldPlayTest {
public:
    void TestBody () override {}

    // Returns only when a step failed, with the client shut down.
    void Run () {
        LogInAndCrash();
        TearDown();
    }

private:
    void LogInAndCrash () {
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitForLine("auth: login replies sent"));
        ASSERT_TRUE(WaitForEnabled(L"Logout").id);
        ASSERT_EQ(WorldPlayOnContext<std::wstring>([] { return std::wstring(ParamGetString(PARAM_STRING_PASSWORD)); }),
                  L"");
        // Nothing outlives the child: the world goes first. The report and
        // the dump land in the test's data folder, the first one set.
        EndWorld();
        ErrDumpEnableMiniDump(true);
        WorldPlayAfterFrame([] { *s_worldSecretNull = 1; });
    }

protected:
    std::wstring ClientOptions () override {
        return std::wstring(L" -email demo@example.com -character \"Ayla Demo\" -password ") + WORLDSECRET_PASSWORD;
    }
};

bool WorldSecretCrashed (int exitCode) {
    return exitCode != 0 && exitCode != TEST_CHILD_RETURNED && exitCode != TEST_CHILD_UNREACHED;
}

// The text as UTF-16LE and as narrow bytes.
std::vector<std::string> WorldSecretForms (const std::wstring & text) {
    std::string wide;
    std::string narrow;
    for (wchar_t unit : text) {
        wide += { (char) unit, (char) (unit >> 8) };
        narrow += (char) unit;
    }
    return { wide, narrow };
}

} // namespace

TEST(WorldSecret, ACrashAfterTheLoginCarriesNoPassword) {
    const std::filesystem::path dump = std::filesystem::path(TestDataDir()) / "Crash.dmp";
    std::error_code             ignored;
    std::filesystem::remove(dump, ignored);
    const size_t logBefore = TestReadCrashLog().size();

    EXPECT_CHILD_EXIT(WorldSecretRun().Run(), WorldSecretCrashed);

    const std::string log    = TestReadCrashLog();
    const std::string report = log.size() > logBefore ? log.substr(logBefore) : "";
    ASSERT_NE(report.find("*--> Stack <--*"), std::string::npos) << "the child crashed with a report";
    const std::vector<uint8_t> bytes = WorldTestReadFile(dump.wstring());
    ASSERT_FALSE(bytes.empty()) << "the child wrote a dump";
    const std::string dumped(bytes.begin(), bytes.end());
    for (const std::string & form : WorldSecretForms(WORLDSECRET_PASSWORD)) {
        EXPECT_EQ(report.find(form), std::string::npos);
        EXPECT_EQ(dumped.find(form), std::string::npos) << "at " << dumped.find(form) << " of " << dumped.size();
    }
}
