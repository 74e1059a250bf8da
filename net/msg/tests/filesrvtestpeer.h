#pragma once
// The loopback file-server peer: a file server for the tests of the file
// client and of everything that downloads. It accepts connections on
// 127.0.0.1 (one after another, on the peer's own thread), checks the
// client's greeting, answers it with a hello, and serves the files it holds:
// FILE_BEGIN, then FILE_DATA records paced by the client's window and
// acknowledgements, stored or compressed (also against a delta base the
// client names). Every record it sends echoes the serial of the client's
// latest record. It can be told to misbehave.
//
// Hooks run on the peer's thread with the peer locked and may send; the other
// functions may be called from any thread. Every wait is bounded.

#include "base/os/exeaddr.h"
#include "net/msg/tests/msgtestsock.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

class CFileSrvTestPeer {
public:
    static constexpr unsigned WAIT_MS = 10000;

    // A client record (the greeting's hello included).
    struct Record {
        uint8_t              serial;
        uint8_t              type;
        std::vector<uint8_t> body;

        uint32_t Word (unsigned index) const;  // 0 beyond the body
    };

    // Returns true to let the peer handle the record as usual (for the
    // greeting's hello: to answer it).
    using FRecord = std::function<bool (CFileSrvTestPeer & peer, const Record & record)>;

    struct HelloWords {
        uint32_t wordA          = 0x5157;
        uint32_t depTableFileId = 0;
        uint32_t exeFileId      = 0;
        uint32_t exeOverride    = 0;  // body offset 24
    };

    CFileSrvTestPeer ();
    ~CFileSrvTestPeer ();
    CFileSrvTestPeer (const CFileSrvTestPeer &) = delete;
    CFileSrvTestPeer & operator= (const CFileSrvTestPeer &) = delete;

    bool       Start ();
    // Without a listener: serves the connections handed to its inbox.
    void       StartShared ();
    CMsgTestInbox & Inbox () { return m_inbox; }
    unsigned   Port () const { return m_port; }
    NetAddress Address () const;

    // Files. Compressed files are sent as the compressor's stream (stored when
    // that saves nothing); a request naming a delta base that the peer holds
    // gets the stream against that base.
    void AddFile (uint32_t fileId, std::vector<uint8_t> data, bool compress = true);
    // Builds the dependency-table file: version 0, then each entry as
    // {file id, base id, needed base ids..., 0}; the hello names it.
    void SetDependencyTable (uint32_t fileId, const std::vector<std::vector<uint32_t>> & entries);
    void SetHello (const HelloWords & words);
    // The CRC the client checks: CRC-32 of the data, continued over the file
    // id's four little-endian bytes.
    static uint32_t FileCrc (uint32_t fileId, const std::vector<uint8_t> & data);

    // Every copy of a file served wrong: its CRC (FAULT_CRC), its stream
    // replaced by bytes that decompress to nothing (FAULT_STREAM), a size
    // beyond the client's limit announced and nothing sent (FAULT_SIZE), or
    // its fifth byte (a chunk container's type) zeroed, with a CRC that
    // matches (FAULT_MUTATED).
    enum Fault { FAULT_NONE, FAULT_CRC, FAULT_STREAM, FAULT_SIZE, FAULT_MUTATED };
    void SetFileFault (uint32_t fileId, Fault fault);
    // The first request of each connection is answered first with this
    // file, which it did not ask for; 0: none.
    void SetUnaskedFile (uint32_t fileId);

    // Behaviour. Settings apply from the next record the peer sends.
    void SetAnswerHello (bool answer);        // false: the test sends it (SendHello)
    void SetSilent (bool silent);             // answer nothing at all
    void SetBadCrcs (unsigned count);         // the next count files announce a wrong CRC
    void SetSerialOffset (int offset);        // added to every echoed serial
    void SetSplitBytes (bool split);          // every byte in a write of its own
    void SetDataRecordBytes (unsigned bytes); // FILE_DATA length, header included (default 32772)
    void OnRecord (FRecord hook);

    // Sending; false without a connection.
    bool SendHello ();
    bool SendRecord (uint8_t type, const std::vector<uint8_t> & body);
    bool SendRaw (const std::vector<uint8_t> & bytes);
    // The header of a record with the echoed serial.
    std::vector<uint8_t> Header (uint8_t type, unsigned length);
    void Disconnect ();

    bool WaitForConnections (unsigned count, unsigned ms = WAIT_MS);
    bool WaitForClosed (unsigned count, unsigned ms = WAIT_MS);
    // Until the client sent count records (over all connections).
    bool WaitForRecords (size_t count, unsigned ms = WAIT_MS);
    // Until pred holds; pred runs with the peer locked.
    bool WaitFor (const std::function<bool ()> & pred, unsigned ms = WAIT_MS);

    std::vector<Record>  Records ();
    std::vector<uint8_t> Greeting ();      // of the current or last connection
    unsigned             Connections ();
    bool                 ProtocolError (); // the client broke the protocol
    unsigned             FilesBegun ();    // FILE_BEGIN records sent
    unsigned             Window ();        // the client's window as the peer applies it

private:
    struct File {
        std::vector<uint8_t> data;
        bool                 compress;
        Fault                fault = FAULT_NONE;
    };
    struct Transfer {
        uint32_t             fileId;
        std::vector<uint8_t> payload;
        size_t               sent;
    };

    void Run ();
    void Serve (MsgTestSocket * sock, const std::vector<uint8_t> & first);
    bool Consume (const uint8_t * data, unsigned bytes);
    bool Handle (const Record & record);
    void Pump ();
    bool Write (const std::vector<uint8_t> & bytes);
    bool BeginFile (uint32_t fileId, uint32_t deltaBase);
    template <class Pred> bool WaitUntil (unsigned ms, Pred pred);

    std::recursive_mutex        m_mutex;
    std::condition_variable_any m_changed;
    std::thread                 m_thread;
    bool                        m_stop = false;
    MsgTestSocket *             m_listener = nullptr;
    CMsgTestInbox               m_inbox;
    unsigned                    m_port = 0;

    std::map<uint32_t, File>    m_files;
    HelloWords                  m_hello;
    bool                        m_answerHello = true;
    bool                        m_silent = false;
    unsigned                    m_badCrcs = 0;
    uint32_t                    m_unaskedFile = 0;
    bool                        m_unaskedSent = false;  // on the current connection
    int                         m_serialOffset = 0;
    bool                        m_splitBytes = false;
    unsigned                    m_dataRecordBytes;
    FRecord                     m_recordHook;

    // The current connection; guarded by m_mutex.
    MsgTestSocket *             m_sock = nullptr;
    bool                        m_greeted = false;
    std::vector<uint8_t>        m_pending;
    std::vector<uint8_t>        m_greeting;
    uint8_t                     m_serial = 0;
    unsigned                    m_window = 0;
    unsigned                    m_unacked = 0;
    std::vector<std::pair<uint32_t, uint32_t>> m_queue;  // {file id, delta base}
    std::vector<Transfer>       m_transfer;              // 0 or 1
    uint32_t                    m_lastFileId = 0;

    std::vector<Record>         m_records;
    unsigned                    m_connections = 0;
    unsigned                    m_closed = 0;
    unsigned                    m_filesBegun = 0;
    bool                        m_protocolError = false;
};
