#pragma once
// The file client against the loopback file-server peer, on a scratch
// archive: the fixture of the task-layer and writer tests.

#include "testing/qvtest.h"

#include "net/filecli/fcarchivelocal.h"
#include "net/msg/tests/filesrvtestpeer.h"

#include <functional>
#include <string>
#include <vector>

constexpr uint32_t FCTEST_PROGRAM_ID = 0x7001;
constexpr uint32_t FCTEST_TABLE_ID   = 0x7000;

std::vector<uint8_t> FcTestPattern (size_t bytes, unsigned seed);
// The dependency-table file: version 0, then {file id, base id, needs..., 0}.
std::vector<uint8_t> FcTestTable (const std::vector<std::vector<uint32_t>> & entries);

class FcTaskTest : public ::testing::Test {
protected:
    void SetUp () override;
    void TearDown () override;

    // Opens the scratch archive (kept from an earlier Start when keep).
    void OpenArchive (bool keep = false);
    void CloseArchive ();
    // Starts the file client; the peer's hello names the table and program.
    void Start ();
    void Stop ();
    // Until the peer's server is current (the test runs the server ticks).
    void BecomeCurrent ();
    // Until the peer's server is dropped: none current, its socket closed.
    static bool WaitServerDropped ();
    // Until pred holds; polls, bounded.
    static bool Wait (const std::function<bool ()> & pred, unsigned ms = CFileSrvTestPeer::WAIT_MS);
    // Until the task is finished.
    static bool WaitTask (unsigned sequence);

    // The file ids of every REQUEST record the peer received, in order.
    std::vector<uint32_t> RequestedIds ();
    std::vector<size_t>   RequestSizes ();  // pairs per REQUEST record
    std::vector<uint8_t>  Stream (uint32_t fileId, unsigned stream = 0);
    bool                  Exists (uint32_t fileId, unsigned stream = 0);
    void                  Write (uint32_t fileId, const std::vector<uint8_t> & data, unsigned stream = 0);
    bool                  Linked (uint32_t id, uint32_t * lowest, uint32_t * highest);
    // Stores a file as the writer would have: stream 0 of the file id, the
    // base id linked to it.
    void                  Install (uint32_t fileId, uint32_t baseId, const std::vector<uint8_t> & data);
    unsigned              InFlight ();

    std::wstring      m_path;
    HArchive          m_archive = nullptr;
    PropContext *     m_context = nullptr;
    CFileSrvTestPeer  m_peer;
    bool              m_started = false;
};
