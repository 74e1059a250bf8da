#pragma once
// The network client's tests: an application event context that the test
// steps itself, with a clock it drives, the client started in it, and the
// results it posted.

#include "testing/qvtest.h"
#include "client/net/cli/gclocal.h"
#include "net/msg/tests/msgtestservers.h"

#include "base/rtl/file.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct EventContext;

struct PostedResult {
    unsigned             code;
    std::vector<uint8_t> data;
    uint32_t Word (unsigned index) const;
};

class NetCli : public ::testing::Test {
protected:
    // Only a hang reaches it: a loaded two-core machine may starve the
    // peer's process for seconds.
    static constexpr unsigned WAIT_MS = 60000;

    void SetUp () override;
    void TearDown () override;

    // Runs the context (and flushes the send queue) until pred holds; false
    // after WAIT_MS of real time. The clock stays.
    bool Pump (const std::function<bool ()> & pred);
    // Moves the context's clock on and runs it once.
    void Advance (unsigned ms);
    // Runs the context a few times without waiting for anything.
    void Settle ();
    void FlushSendQueue ();

    // The results posted so far with that code.
    std::vector<PostedResult> Results (unsigned code);
    bool WaitForResult (unsigned code, size_t count = 1);

    // The client as start-up leaves it, on the port.
    void StartClient (unsigned port);
    // A client whose authentication server is the peer, by its address.
    void StartFixedAuth (CMsgTestAuthServer & server);

    EventContext * m_context = nullptr;
    HArchive       m_archive = nullptr;
    MsgQueue *     m_queue   = nullptr;
    unsigned       m_start   = 0;
    unsigned       m_clock   = 0;
    // False leaves the client's registration, send queue and shut-down to
    // the test (GcApiInit, GcApiShutdown); Pump then flushes through
    // GcApiSetFlushInterval.
    bool           m_registerClient = true;
};

// A client whose current session is with the scripted authentication peer.
class NetCliAuth : public NetCli {
protected:
    void SetUp () override;

    std::unique_ptr<CMsgTestAuthServer> m_auth;
};

// A request of the authentication protocol for the queue's tests: sends
// message 23 (validation mail) with its serial and posts result 17 {error}.
class CTestRequest : public CGcTransaction {
public:
    explicit CTestRequest (uint32_t code = GC_KIND_VALIDATION_MAIL) : CGcTransaction(code, MSG_PROTOCOL_AUTH) {}
    void Send () override { GcAuthSendValidationMail(m_serial); }
    void Complete () override;
};

// Queues a test request and runs the queue; returns its serial.
uint32_t QueueTestRequest (uint32_t code = GC_KIND_VALIDATION_MAIL);

// The NUL-terminated UTF-16LE text at offset of a record.
std::wstring RecordText (const std::vector<uint8_t> & record, size_t offset);

// The log lines written while it lives.
class CLogCapture {
public:
    CLogCapture ();
    ~CLogCapture ();
    // How many lines so far hold the text.
    unsigned Count (const wchar_t text[]);
private:
    struct LogQueueReader *   m_reader;
    std::vector<std::wstring> m_lines;
};

// A signed library that the build leaves beside the tests: the portal
// library, or QvPortalPartial.signed with only its first export.
std::vector<uint8_t> SignedPortalImage (const wchar_t name[] = L"QvLoginClient.signed");
// Archive file 376457; empty removes it.
void WritePortalFile (const std::vector<uint8_t> & image);
// The folder of the test executable, ending in a separator.
std::wstring ExecutableFolder ();
