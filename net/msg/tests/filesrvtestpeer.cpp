#include "net/msg/tests/filesrvtestpeer.h"
#include "net/msg/tests/msgtestsock.h"

#include "base/compress/cmp.h"
#include "base/rtl/crc.h"
#include "net/filecli/fclocal.h"

#include <chrono>
#include <cstring>

namespace {

constexpr unsigned FILESRV_POLL_MS = 20;

void PutWord (std::vector<uint8_t> & bytes, uint32_t value) {
    for (unsigned b = 0; b < 4; ++b)
        bytes.push_back((uint8_t) (value >> (8 * b)));
}

uint32_t GetWord (const uint8_t * p) {
    return (uint32_t) p[0] | (uint32_t) p[1] << 8 | (uint32_t) p[2] << 16 | (uint32_t) p[3] << 24;
}

// The body length each client record type must have; 0 for a request,
// whose length depends on its count.
bool ValidClientRecord (uint8_t type, unsigned length) {
    switch (type) {
        case FILECLI_MSG_REQUEST: {
            unsigned body = length - FILECLI_RECORD_HEADER_BYTES;
            return body && body % 8 == 0 && body / 8 <= FILECLI_REQUEST_MAX_FILES;
        }
        case FILECLI_MSG_ACK:        return length == 8;
        case FILECLI_MSG_KEEPALIVE:  return length == 4;
        case FILECLI_MSG_CANCEL_ALL: return length == 4;
        case FILECLI_MSG_WINDOW:     return length == 12;
    }
    return false;
}

} // namespace

uint32_t CFileSrvTestPeer::Record::Word (unsigned index) const {
    if (4 * (size_t) index + 4 > body.size())
        return 0;
    return GetWord(body.data() + 4 * index);
}

CFileSrvTestPeer::CFileSrvTestPeer () : m_dataRecordBytes(FILECLI_RECORD_MAX_BYTES) {
}

CFileSrvTestPeer::~CFileSrvTestPeer () {
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_stop = true;
        if (m_sock)
            MsgTestShutdown(m_sock);
    }
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener)
        MsgTestClose(m_listener);
}

bool CFileSrvTestPeer::Start () {
    m_listener = MsgTestListen(&m_port);
    if (!m_listener)
        return false;
    m_thread = std::thread(&CFileSrvTestPeer::Run, this);
    return true;
}

void CFileSrvTestPeer::StartShared () {
    m_thread = std::thread(&CFileSrvTestPeer::Run, this);
}

NetAddress CFileSrvTestPeer::Address () const {
    NetAddress addr = {};
    AddrFromString(&addr, L"127.0.0.1", m_port);
    return addr;
}

uint32_t CFileSrvTestPeer::FileCrc (uint32_t fileId, const std::vector<uint8_t> & data) {
    std::vector<uint8_t> id;
    PutWord(id, fileId);
    return CrcCompute(CrcCompute(0, data.data(), data.size()), id.data(), id.size());
}

void CFileSrvTestPeer::AddFile (uint32_t fileId, std::vector<uint8_t> data, bool compress) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_files[fileId] = File{ std::move(data), compress };
}

void CFileSrvTestPeer::SetDependencyTable (uint32_t fileId, const std::vector<std::vector<uint32_t>> & entries) {
    std::vector<uint8_t> table;
    PutWord(table, 0);
    for (const std::vector<uint32_t> & entry : entries) {
        for (uint32_t word : entry)
            PutWord(table, word);
        PutWord(table, 0);
    }
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_files[fileId]        = File{ std::move(table), true };
    m_hello.depTableFileId = fileId;
}

void CFileSrvTestPeer::SetHello (const HelloWords & words) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_hello = words;
}

void CFileSrvTestPeer::SetAnswerHello (bool answer) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_answerHello = answer;
}

void CFileSrvTestPeer::SetSilent (bool silent) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_silent = silent;
}

void CFileSrvTestPeer::SetFileFault (uint32_t fileId, Fault fault) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto found = m_files.find(fileId);
    if (found != m_files.end())
        found->second.fault = fault;
}

void CFileSrvTestPeer::SetUnaskedFile (uint32_t fileId) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_unaskedFile = fileId;
}

void CFileSrvTestPeer::SetBadCrcs (unsigned count) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_badCrcs = count;
}

void CFileSrvTestPeer::SetSerialOffset (int offset) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_serialOffset = offset;
}

void CFileSrvTestPeer::SetSplitBytes (bool split) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_splitBytes = split;
}

void CFileSrvTestPeer::SetDataRecordBytes (unsigned bytes) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_dataRecordBytes = bytes;
}

void CFileSrvTestPeer::OnRecord (FRecord hook) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_recordHook = std::move(hook);
}

std::vector<uint8_t> CFileSrvTestPeer::Header (uint8_t type, unsigned length) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return { (uint8_t) (m_serial + m_serialOffset), type, (uint8_t) length, (uint8_t) (length >> 8) };
}

bool CFileSrvTestPeer::Write (const std::vector<uint8_t> & bytes) {
    if (!m_sock)
        return false;
    if (!m_splitBytes)
        return MsgTestSend(m_sock, bytes.data(), (unsigned) bytes.size());
    for (uint8_t byte : bytes)
        if (!MsgTestSend(m_sock, &byte, 1))
            return false;
    return true;
}

bool CFileSrvTestPeer::SendRecord (uint8_t type, const std::vector<uint8_t> & body) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::vector<uint8_t> record = Header(type, (unsigned) (FILECLI_RECORD_HEADER_BYTES + body.size()));
    record.insert(record.end(), body.begin(), body.end());
    return Write(record);
}

bool CFileSrvTestPeer::SendRaw (const std::vector<uint8_t> & bytes) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return Write(bytes);
}

bool CFileSrvTestPeer::SendHello () {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::vector<uint8_t> body;
    PutWord(body, m_hello.wordA);
    PutWord(body, m_hello.depTableFileId);
    PutWord(body, m_hello.exeFileId);
    body.resize(body.size() + 12, 0);
    PutWord(body, m_hello.exeOverride);
    return SendRecord(FILESRV_MSG_HELLO, body);
}

void CFileSrvTestPeer::Disconnect () {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_sock)
        MsgTestShutdown(m_sock);
}

template <class Pred> bool CFileSrvTestPeer::WaitUntil (unsigned ms, Pred pred) {
    std::unique_lock<std::recursive_mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms), pred);
}

bool CFileSrvTestPeer::WaitForConnections (unsigned count, unsigned ms) {
    return WaitUntil(ms, [&] { return m_connections >= count; });
}

bool CFileSrvTestPeer::WaitForClosed (unsigned count, unsigned ms) {
    return WaitUntil(ms, [&] { return m_closed >= count; });
}

bool CFileSrvTestPeer::WaitForRecords (size_t count, unsigned ms) {
    return WaitUntil(ms, [&] { return m_records.size() >= count; });
}

bool CFileSrvTestPeer::WaitFor (const std::function<bool ()> & pred, unsigned ms) {
    return WaitUntil(ms, pred);
}

std::vector<CFileSrvTestPeer::Record> CFileSrvTestPeer::Records () {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_records;
}

std::vector<uint8_t> CFileSrvTestPeer::Greeting () {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_greeting;
}

unsigned CFileSrvTestPeer::Connections () {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_connections;
}

bool CFileSrvTestPeer::ProtocolError () {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_protocolError;
}

unsigned CFileSrvTestPeer::FilesBegun () {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_filesBegun;
}

unsigned CFileSrvTestPeer::Window () {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_window;
}

void CFileSrvTestPeer::Run () {
    for (;;) {
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            if (m_stop)
                return;
        }
        MsgTestHandoff  next = MsgTestNextConnection(m_listener, m_inbox, FILESRV_POLL_MS);
        MsgTestSocket * sock = next.sock;
        if (!sock)
            continue;
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            m_sock    = sock;
            m_greeted = false;
            m_pending.clear();
            m_greeting.clear();
            m_serial  = FILECLI_SERIAL_INITIAL;
            m_window  = FILECLI_WINDOW_INITIAL;
            m_unacked = 0;
            m_queue.clear();
            m_transfer.clear();
            m_unaskedSent   = false;
            m_protocolError = false;
            ++m_connections;
        }
        m_changed.notify_all();
        Serve(sock, next.first);
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            MsgTestClose(m_sock);
            m_sock = nullptr;
            ++m_closed;
        }
        m_changed.notify_all();
    }
}

void CFileSrvTestPeer::Serve (MsgTestSocket * sock, const std::vector<uint8_t> & first) {
    uint8_t buffer[4096];
    if (!first.empty()) {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (!Consume(first.data(), (unsigned) first.size())) {
            m_protocolError = true;
            return;
        }
    }
    for (;;) {
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            if (m_stop)
                return;
            Pump();
        }
        int got = MsgTestRecv(sock, buffer, sizeof(buffer), FILESRV_POLL_MS);
        if (!got)
            continue;
        if (got < 0)
            return;
        bool ok;
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            ok = Consume(buffer, (unsigned) got);
            if (!ok)
                m_protocolError = true;
        }
        m_changed.notify_all();
        if (!ok)
            return;
    }
}

bool CFileSrvTestPeer::Consume (const uint8_t * data, unsigned bytes) {
    m_pending.insert(m_pending.end(), data, data + bytes);
    size_t pos = 0;
    if (!m_greeted) {
        if (m_pending.size() < FILECLI_GREETING_BYTES)
            return true;
        m_greeting.assign(m_pending.begin(), m_pending.begin() + FILECLI_GREETING_BYTES);
        const uint8_t * g = m_greeting.data();
        if (g[0] != 1 || GetWord(g + 1) || g[5] != FILECLI_SERIAL_INITIAL || g[6] != FILECLI_MSG_HELLO
            || g[7] != FILECLI_HELLO_BYTES || g[8] || GetWord(g + 9) != 1 || GetWord(g + 13) || GetWord(g + 17))
            return false;
        m_greeted = true;
        pos       = FILECLI_GREETING_BYTES;
        Record hello{ g[5], g[6], std::vector<uint8_t>(g + 9, g + FILECLI_GREETING_BYTES) };
        m_records.push_back(hello);
        bool answer = !m_recordHook || m_recordHook(*this, hello);
        if (answer && m_answerHello && !m_silent)
            SendHello();
    }
    while (m_pending.size() - pos >= FILECLI_RECORD_HEADER_BYTES) {
        const uint8_t * rec    = m_pending.data() + pos;
        unsigned        length = rec[2] | rec[3] << 8;
        if (!ValidClientRecord(rec[1], length))
            return false;
        if (m_pending.size() - pos < length)
            break;
        Record record{ rec[0], rec[1], std::vector<uint8_t>(rec + FILECLI_RECORD_HEADER_BYTES, rec + length) };
        pos += length;
        m_records.push_back(record);
        m_serial = record.serial;
        if (m_recordHook && !m_recordHook(*this, record))
            continue;
        if (!Handle(record))
            return false;
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + pos);
    return true;
}

bool CFileSrvTestPeer::Handle (const Record & record) {
    switch (record.type) {
        case FILECLI_MSG_REQUEST:
            if (m_unaskedFile && !m_unaskedSent) {
                m_queue.push_back({ m_unaskedFile, 0 });
                m_unaskedSent = true;
            }
            for (size_t i = 0; i + 8 <= record.body.size(); i += 8)
                m_queue.push_back({ GetWord(&record.body[i]), GetWord(&record.body[i + 4]) });
            break;
        case FILECLI_MSG_ACK: {
            uint32_t bytes = record.Word(0);
            if (bytes > m_unacked)
                return false;
            m_unacked -= bytes;
            break;
        }
        case FILECLI_MSG_WINDOW:
            if (record.Word(0) != FILECLI_WINDOW_KIND)
                return false;
            m_window = record.Word(1);
            break;
        case FILECLI_MSG_CANCEL_ALL: {
            m_queue.clear();
            m_transfer.clear();
            std::vector<uint8_t> body;
            PutWord(body, m_lastFileId);
            if (!m_silent)
                SendRecord(FILESRV_MSG_CANCEL_DONE, body);
            break;
        }
    }
    return true;
}

bool CFileSrvTestPeer::BeginFile (uint32_t fileId, uint32_t deltaBase) {
    auto found = m_files.find(fileId);
    if (found == m_files.end())
        return false;
    const Fault          fault = found->second.fault;
    std::vector<uint8_t> data(found->second.data);
    if (fault == FAULT_MUTATED && data.size() > 4)
        data[4] = 0;
    std::vector<uint8_t> payload(data);
    if (found->second.compress && !data.empty()) {
        const std::vector<uint8_t> * base = nullptr;
        if (deltaBase) {
            auto baseFile = m_files.find(deltaBase);
            if (baseFile != m_files.end())
                base = &baseFile->second.data;
        }
        unsigned compressed = 0;
        CmpCompress(payload.data(), &compressed, data.data(), (unsigned) data.size(), base ? base->data() : nullptr,
                    base ? (unsigned) base->size() : 0, 0);
        payload.resize(compressed);
    }
    // Bytes no compressed stream begins with, shorter than the data.
    if (fault == FAULT_STREAM)
        payload.assign(data.size() / 2 + 1, 0xFF);
    std::vector<uint8_t> body;
    PutWord(body, fileId);
    PutWord(body, fault == FAULT_SIZE ? FILECLI_FILE_MAX_BYTES + 1 : (uint32_t) data.size());
    PutWord(body, (uint32_t) payload.size());
    uint32_t crc = FileCrc(fileId, data);
    if (m_badCrcs || fault == FAULT_CRC) {
        m_badCrcs -= m_badCrcs ? 1 : 0;
        crc = ~crc;
    }
    PutWord(body, crc);
    if (!SendRecord(FILESRV_MSG_FILE_BEGIN, body))
        return false;
    ++m_filesBegun;
    m_lastFileId = fileId;
    if (fault != FAULT_SIZE)
        m_transfer.push_back({ fileId, std::move(payload), 0 });
    return true;
}

// Sends while the client's window allows.
void CFileSrvTestPeer::Pump () {
    if (!m_sock || m_silent)
        return;
    while (m_unacked < m_window) {
        if (m_transfer.empty()) {
            if (m_queue.empty())
                return;
            std::pair<uint32_t, uint32_t> next = m_queue.front();
            m_queue.erase(m_queue.begin());
            // A file begun with a size past the limit sends no data.
            if (!BeginFile(next.first, next.second) || m_transfer.empty())
                continue;
        }
        Transfer & transfer = m_transfer.front();
        size_t     chunk    = m_dataRecordBytes - FILECLI_RECORD_HEADER_BYTES;
        size_t     rest     = transfer.payload.size() - transfer.sent;
        if (chunk > rest)
            chunk = rest;
        std::vector<uint8_t> body(transfer.payload.begin() + transfer.sent,
                                  transfer.payload.begin() + transfer.sent + chunk);
        if (!SendRecord(FILESRV_MSG_FILE_DATA, body))
            return;
        transfer.sent += chunk;
        m_unacked     += (unsigned) chunk;
        if (transfer.sent == transfer.payload.size())
            m_transfer.clear();
    }
}
