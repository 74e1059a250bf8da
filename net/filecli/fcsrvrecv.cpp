// The file-server layer's records: parsing what a server sends, which is
// never trusted, the serials and acknowledgement window that pace a
// transfer, and the client's own records.

#include "net/filecli/fcsrvlocal.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"

namespace {

constexpr unsigned FAST_MS[FILECLI_NUM_MODES] = { 10000, 500 };
constexpr unsigned RESPONSES_TO_CHANGE        = 4;

bool Refuse (const FileServer * srv, const char what[], unsigned value) {
    LogPrintf(LOG_ERROR, "FcSrv: server %08x: %s %u", srv->GetValue(), what, value);
    return false;
}

// The file's copy from this server is bad: one attempt of its bound.
bool RefuseFile (const FileServer * srv, const char what[], unsigned value, uint32_t fileId) {
    FcSrvUnlocked([=] { FileCliFileRefused(fileId); });
    return Refuse(srv, what, value);
}

// A response came: the window follows the response times.
void OnResponse (FileServer * srv) {
    FcSrvState & s    = s_fcSrv;
    unsigned     ms   = FcSrvNow() - srv->serialTime;
    unsigned     fast = FAST_MS[s.mode];
    unsigned &   window = srv->window[s.mode];
    bool         reached = false;
    if (ms <= fast) {
        if (srv->slowCount) {
            srv->fastCount = srv->slowCount = 0;
        }
        else if (++srv->fastCount == RESPONSES_TO_CHANGE) {
            window  = window * 2 < FILECLI_WINDOW_MAX ? window * 2 : FILECLI_WINDOW_MAX;
            reached = true;
        }
    }
    else if (ms >= 2 * fast) {
        if (srv->fastCount) {
            srv->fastCount = srv->slowCount = 0;
        }
        else if (++srv->slowCount == RESPONSES_TO_CHANGE) {
            window  = window / 2 > FILECLI_WINDOW_MIN ? window / 2 : FILECLI_WINDOW_MIN;
            reached = true;
        }
    }
    else {
        srv->fastCount = srv->slowCount = 0;
    }
    if (reached) {
        srv->fastCount = srv->slowCount = 0;
        FcSrvSendWindowIfChanged(srv);
    }
}

void SendAck (FileServer * srv) {
    uint8_t body[4];
    FcPut32(body, srv->ackBytes);
    srv->ackBytes = 0;
    FcSrvSendRecord(srv, FILECLI_MSG_ACK, body, sizeof(body));
}

bool OnIgnored (FileServer *, const uint8_t *, unsigned length) {
    return length >= 8;
}

bool OnIgnoredFromCurrent (FileServer * srv, const uint8_t *, unsigned) {
    return srv == s_fcSrv.currSrv;
}

bool OnHello (FileServer * srv, const uint8_t * rec, unsigned length) {
    if (length < FILESRV_HELLO_BYTES)
        return false;
    srv->wordA          = FcGet32(rec + 4);
    srv->depTableFileId = FcGet32(rec + 8);
    srv->exeFileId      = FcGet32(rec + 12);
    if (uint32_t exeOverride = FcGet32(rec + 28))
        srv->exeFileId = exeOverride;
    srv->flags  |= FCSRV_FLAG_READY | FCSRV_FLAG_ANSWERED;
    srv->latency = FcSrvNow() - srv->lastAttempt;
    return true;
}

bool OnFileBegin (FileServer * srv, const uint8_t * rec, unsigned length) {
    FcSrvState & s = s_fcSrv;
    if (length < FILESRV_FILE_BEGIN_BYTES || srv != s.currSrv)
        return false;
    if (s.file.compressedBytes) {
        uint32_t abandoned = s.file.fileId;
        FcSrvFreeFile();
        return Refuse(srv, "file begins during the transfer of", abandoned);
    }
    uint32_t fileId          = FcGet32(rec + 4);
    unsigned outputBytes     = FcGet32(rec + 8);
    unsigned compressedBytes = FcGet32(rec + 12);
    if (!outputBytes || outputBytes > FILECLI_FILE_MAX_BYTES)
        return RefuseFile(srv, "file size", outputBytes, fileId);
    if (!compressedBytes || compressedBytes > FILECLI_FILE_MAX_BYTES)
        return RefuseFile(srv, "compressed file size", compressedBytes, fileId);
    s.file.fileId          = fileId;
    s.file.outputBytes     = outputBytes;
    s.file.compressedBytes = compressedBytes;
    s.file.crc             = FcGet32(rec + 16);
    s.file.data            = (uint8_t *) MEM_ALLOC(compressedBytes);
    s.file.fill            = 0;
    return true;
}

bool OnFileData (FileServer * srv, const uint8_t * rec, unsigned length) {
    FcSrvState & s = s_fcSrv;
    if (length <= FILECLI_RECORD_HEADER_BYTES || srv != s.currSrv || !s.file.compressedBytes)
        return false;
    unsigned bytes = length - FILECLI_RECORD_HEADER_BYTES;
    if (bytes > s.file.compressedBytes - s.file.fill)
        return RefuseFile(srv, "data beyond the announced size of file", s.file.fileId, s.file.fileId);
    MemCopy(s.file.data + s.file.fill, rec + FILECLI_RECORD_HEADER_BYTES, bytes);
    s.file.fill   += bytes;
    srv->ackBytes += bytes;
    s.totalBytes  += bytes;

    bool complete = s.file.fill == s.file.compressedBytes;
    if (complete) {
        FcSrvFile file = s.file;
        s.file         = {};
        // A file nobody asked for is dropped there and the transfer goes on:
        // ending the connection would only have the files asked for again.
        FcSrvUnlocked([&] {
            FileCliFileReceived(file.fileId, file.crc, file.outputBytes, file.compressedBytes, file.data);
        });
        if (srv != s.currSrv)
            return true;
    }
    if (s.transferActive || !complete) {
        if (srv->ackBytes >= srv->window[s.mode]) {
            FcSrvBumpSerial(srv);
            SendAck(srv);
        }
    }
    else {
        SendAck(srv);
    }
    return true;
}

bool OnCancelDone (FileServer * srv, const uint8_t * rec, unsigned length) {
    if (length < FILESRV_CANCEL_DONE_BYTES || srv != s_fcSrv.currSrv)
        return false;
    uint32_t lastFileId = FcGet32(rec + 4);
    FcSrvUnlocked([=] { FileCliCancelDone(lastFileId); });
    return true;
}

using FRecord = bool (*)(FileServer * srv, const uint8_t * rec, unsigned length);

const FRecord RECORD_HANDLERS[FILESRV_NUM_MSG_TYPES] = {
    nullptr,               // 0
    OnIgnored,             // 1
    OnHello,               // FILESRV_MSG_HELLO
    nullptr,               // 3
    nullptr,               // 4
    OnFileBegin,           // FILESRV_MSG_FILE_BEGIN
    OnFileData,            // FILESRV_MSG_FILE_DATA
    nullptr,               // 7
    nullptr,               // 8
    OnIgnoredFromCurrent,  // 9
    nullptr,               // 10
    nullptr,               // 11
    nullptr,               // 12
    nullptr,               // 13
    nullptr,               // 14
    OnCancelDone,          // FILESRV_MSG_CANCEL_DONE
};

bool Dispatch (FileServer * srv, const uint8_t * rec, unsigned length) {
    unsigned type = rec[1];
    FRecord  handler = type < FILESRV_NUM_MSG_TYPES ? RECORD_HANDLERS[type] : nullptr;
    if (!handler)
        return Refuse(srv, "record of type", type);
    if (!handler(srv, rec, length))
        return Refuse(srv, "refused record of type", type);
    return true;
}

} // namespace

bool FcSrvReceive (FileServer * srv, const uint8_t * data, unsigned bytes, unsigned * consumed) {
    unsigned now = FcSrvNow();
    srv->idleClock      = now;
    srv->keepAliveClock = now;

    unsigned pos = 0;
    while (pos < bytes) {
        if (srv->msgEnd) {
            unsigned count = srv->msgEnd - srv->msgFill;
            if (count > bytes - pos)
                count = bytes - pos;
            MemCopy(srv->msgAlloc + srv->msgFill, data + pos, count);
            srv->msgFill += count;
            pos          += count;
            if (srv->msgFill < srv->msgEnd)
                break;
            unsigned length = srv->msgEnd;
            srv->msgEnd  = 0;
            srv->msgFill = 0;
            if (!Dispatch(srv, srv->msgAlloc, length))
                return false;
            continue;
        }

        if (bytes - pos < FILECLI_RECORD_HEADER_BYTES)
            break;
        const uint8_t * rec    = data + pos;
        uint8_t         serial = rec[0];
        if (serial == (uint8_t) (srv->recvSerial + 1)) {
            srv->recvSerial = serial;
            OnResponse(srv);
        }
        else if (serial != srv->recvSerial) {
            return Refuse(srv, "serial", serial);
        }

        unsigned length = rec[2] | rec[3] << 8;
        if (length < FILECLI_RECORD_HEADER_BYTES || length > FILECLI_RECORD_MAX_BYTES)
            return Refuse(srv, "record length", length);
        if (length > FILECLI_RECORD_IN_PLACE_BYTES) {
            if (!srv->msgAlloc)
                srv->msgAlloc = (uint8_t *) MEM_ALLOC(FILECLI_RECORD_MAX_BYTES);
            srv->msgEnd  = length;
            srv->msgFill = 0;
            continue;
        }
        if (length > bytes - pos)
            break;
        pos += length;
        if (!Dispatch(srv, rec, length))
            return false;
    }
    *consumed = pos;
    return true;
}

void FcSrvSendRecord (FileServer * srv, uint8_t type, const void * body, unsigned bodyBytes) {
    if (!srv->sock)
        return;
    uint8_t  record[FILECLI_RECORD_HEADER_BYTES + 8];
    unsigned length = FILECLI_RECORD_HEADER_BYTES + bodyBytes;
    ASSERT(length <= sizeof(record));
    record[0] = srv->sendSerial;
    record[1] = type;
    record[2] = (uint8_t) length;
    record[3] = (uint8_t) (length >> 8);
    if (bodyBytes)
        MemCopy(record + FILECLI_RECORD_HEADER_BYTES, body, bodyBytes);
    IoSocketSend(srv->sock, record, length);
}

void FcSrvSendWindowIfChanged (FileServer * srv) {
    unsigned window = srv->window[s_fcSrv.mode];
    if (window == srv->windowSent)
        return;
    uint8_t body[8];
    FcPut32(body, FILECLI_WINDOW_KIND);
    FcPut32(body + 4, window);
    FcSrvSendRecord(srv, FILECLI_MSG_WINDOW, body, sizeof(body));
    srv->windowSent = window;
}

void FcSrvBumpSerial (FileServer * srv) {
    if (srv->recvSerial != srv->sendSerial)
        return;
    ++srv->sendSerial;
    srv->serialTime = FcSrvNow();
}

void FcSrvFreeFile () {
    FcSrvFile & file = s_fcSrv.file;
    MemFree(file.data);
    file = {};
}
