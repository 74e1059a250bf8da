#include "client/net/cli/tests/gctest.h"
#include "client/net/cli/gcapi.h"
#include "client/net/cli/gcportal.h"
#include "client/param/param.h"
#include "net/msg/tests/msgtestportal.h"

#include <memory>

namespace {

// The client as start-up makes it: GcApiInit registers, connects and loads
// the portal library itself; the test shuts it down.
class NetCliStart : public NetCli {
protected:
    NetCliStart () { m_registerClient = false; }

    void SetUp () override {
        NetCli::SetUp();
        // The peer mirrors the client's tables, which GcApiInit registers.
        GcAuthRegister();
        m_auth = std::make_unique<CMsgTestAuthServer>();
        GcAuthUnregister();
        ASSERT_TRUE(m_auth->Start());
        wchar_t text[32];
        swprintf(text, 32, L"127.0.0.1:%u", m_auth->Peer().Port());
        GcApiSetAuthServer(text);
        ParamSetFlag(PARAM_FLAG_FQDN, 0);
        ParamSetFlag(PARAM_FLAG_NOFQDN, 0);
    }

    void TearDown () override {
        if (m_running)
            GcApiShutdown();
        ParamSetString(PARAM_STRING_PORTAL, L"");
        ParamSetFlag(PARAM_FLAG_FQDN, 0);
        ParamSetFlag(PARAM_FLAG_NOFQDN, 0);
        NetCli::TearDown();
    }

    bool Init () {
        m_running = GcApiInit(GC_DEFAULT_PORT);
        return m_running;
    }

    void Shutdown () {
        GcApiShutdown();
        m_running = false;
    }

    std::unique_ptr<CMsgTestAuthServer> m_auth;
    CMsgTestPortalServer                m_portal;
    bool                                m_running = false;
};

} // namespace

TEST_F(NetCliStart, InitStartsEveryPartAndShutdownEndsThem) {
    m_portal.GetScript().gameAccounts.clear();
    ASSERT_TRUE(m_portal.Start());
    WritePortalFile(SignedPortalImage());
    wchar_t option[32];
    swprintf(option, 32, L"127.0.0.1:%u", m_portal.Port());
    ParamSetString(PARAM_STRING_PORTAL, option);

    ASSERT_TRUE(Init());
    EXPECT_TRUE(GcPortalGet());
    EXPECT_TRUE(ParamGetFlag(PARAM_FLAG_FQDN));
    // Start-up connected to the authentication server on its own.
    ASSERT_TRUE(WaitForResult(NET_EVENT_SESSION_VALUE));
    EXPECT_EQ(GcApiGetAuthStatus(), 0);

    // The portal's notifications reach the login.
    GcApiLogin(L"a", L"pw", nullptr);
    ASSERT_TRUE(WaitForResult(NET_EVENT_LOGIN));
    EXPECT_EQ(Results(NET_EVENT_LOGIN)[0].Word(0), (uint32_t) NET_LOGIN_NO_GAME_ACCOUNT);

    // Requests leave through the client's own send queue.
    m_auth->ReplyGeneric(23, 0);
    GcApiRequestValidationMail();
    ASSERT_TRUE(WaitForResult(NET_EVENT_VALIDATION_MAIL));
    EXPECT_EQ(Results(NET_EVENT_VALIDATION_MAIL)[0].Word(0), 0u);

    // Shut-down destroys a waiting request without its result, closes the
    // connection and unloads the library.
    m_auth->Peer().OnMessage(23, [] (CMsgTestPeer &, const CMsgTestPeer::Message &) { return true; });
    GcApiRequestValidationMail();
    ASSERT_TRUE(Pump([&] { return m_auth->Requests(23).size() == 2; }));
    Shutdown();
    EXPECT_EQ(GcConnTestRecordCount(), 0u);
    EXPECT_FALSE(GcPortalGet());
    EXPECT_TRUE(m_auth->Peer().WaitForClosed(1));
    Settle();
    EXPECT_EQ(Results(NET_EVENT_VALIDATION_MAIL).size(), 1u);

    // Everything was unregistered: a second start works, here without the
    // library and with the plain name lookup asked for.
    WritePortalFile({});
    ParamSetString(PARAM_STRING_PORTAL, L"");
    ParamSetFlag(PARAM_FLAG_FQDN, 0);
    ParamSetFlag(PARAM_FLAG_NOFQDN, 1);
    CLogCapture log;
    ASSERT_TRUE(Init());
    EXPECT_FALSE(GcPortalGet());
    EXPECT_EQ(log.Count(L"Portal initialize failed"), 1u);
    EXPECT_FALSE(ParamGetFlag(PARAM_FLAG_FQDN));
    ASSERT_TRUE(WaitForResult(NET_EVENT_SESSION_VALUE, 2));
    GcApiLogin(L"a", L"pw", nullptr);
    ASSERT_TRUE(WaitForResult(NET_EVENT_LOGIN, 2));
    EXPECT_EQ(Results(NET_EVENT_LOGIN)[1].Word(0), (uint32_t) NET_LOGIN_NO_PORTAL);
    Shutdown();
    EXPECT_EQ(GcConnTestRecordCount(), 0u);
}
