#pragma once
// Between the layers of the file client: the file-server layer (fcsrv*) and
// the task layer above it. The records of the file-server protocol are here
// too, for the layer and for the loopback file-server peer of the tests.
//
// The protocol: plain TCP, little-endian. Every record begins with a header
// {u8 serial, u8 type, u16 length of the whole record}. The client opens with
// a 21-byte greeting: byte 1, u32 0, then its hello record.

#include "net/filecli/filecli.h"

#include <cstdint>

struct PropContext;

// Little-endian words of the records.
inline uint32_t FcGet32 (const uint8_t * p) {
    return (uint32_t) p[0] | (uint32_t) p[1] << 8 | (uint32_t) p[2] << 16 | (uint32_t) p[3] << 24;
}
inline void FcPut32 (uint8_t * p, uint32_t value) {
    for (unsigned b = 0; b < 4; ++b)
        p[b] = (uint8_t) (value >> (8 * b));
}

constexpr unsigned FILECLI_RECORD_HEADER_BYTES   = 4;
constexpr unsigned FILECLI_RECORD_MAX_BYTES      = 32772;
constexpr unsigned FILECLI_RECORD_IN_PLACE_BYTES = 1460;   // longer server records are assembled
constexpr unsigned FILECLI_GREETING_BYTES        = 21;
constexpr unsigned FILECLI_HELLO_BYTES           = 16;
constexpr unsigned FILECLI_SERIAL_INITIAL        = 0xF1;
constexpr unsigned FILECLI_REQUEST_MAX_FILES     = 16;
constexpr unsigned FILECLI_FILE_MAX_BYTES        = 0x3F00000;
constexpr unsigned FILECLI_WINDOW_INITIAL        = 0x4000;
constexpr unsigned FILECLI_WINDOW_MIN            = 512;
constexpr unsigned FILECLI_WINDOW_MAX            = 0x8000;
constexpr unsigned FILECLI_WINDOW_KIND           = 4;      // first word of a window record
constexpr unsigned FILECLI_NUM_MODES             = 2;
constexpr unsigned FILECLI_DEFAULT_PORT          = 6112;
constexpr unsigned FILECLI_FALLBACK_PORT         = 80;

// Client record types.
enum : uint8_t {
    FILECLI_MSG_HELLO      = 0,   // u32 program id, u32 0, u32 0
    FILECLI_MSG_REQUEST    = 3,   // n x {u32 file id, u32 delta base file id or 0}
    FILECLI_MSG_ACK        = 7,   // u32 file bytes received since the last acknowledgement
    FILECLI_MSG_KEEPALIVE  = 8,
    FILECLI_MSG_CANCEL_ALL = 15,
    FILECLI_MSG_WINDOW     = 16,  // u32 FILECLI_WINDOW_KIND, u32 window bytes
};

// Server record types (0-15).
enum : uint8_t {
    FILESRV_MSG_HELLO       = 2,   // u32 word A, u32 dependency table, u32 executable, 12 bytes, u32 executable override
    FILESRV_MSG_FILE_BEGIN  = 5,   // u32 file id, u32 output bytes, u32 compressed bytes, u32 CRC
    FILESRV_MSG_FILE_DATA   = 6,   // file data
    FILESRV_MSG_CANCEL_DONE = 15,  // u32 id of the last file handled before the cancel
    FILESRV_NUM_MSG_TYPES   = 16,
};
constexpr unsigned FILESRV_HELLO_BYTES       = 32;
constexpr unsigned FILESRV_FILE_BEGIN_BYTES  = 20;
constexpr unsigned FILESRV_CANCEL_DONE_BYTES = 8;

// One file of a request.
struct FcSrvFilePair {
    uint32_t fileId;
    uint32_t deltaBaseFileId;  // 0, or an older version the server may send a delta against
};

struct FcSrvProgress {
    unsigned received;   // bytes of the file in transfer
    unsigned expected;   // 0 when no file is in transfer
    unsigned totalBytes; // received since start
};

//============================================================================
// The file-server layer; every function may be called from any thread.
//============================================================================
// Reads the client port, looks up the servers and creates the 300 ms timer in
// context, whose clock the layer reads all its times from.
void     FcSrvStart (bool fqdn, PropContext * context);
// Leaves no server, socket, timer or lookup behind.
void     FcSrvStop ();
// 1 to FILECLI_REQUEST_MAX_FILES files; nothing without a current server.
void     FcSrvSendRequest (unsigned count, const FcSrvFilePair pairs[]);
void     FcSrvSendCancelAll ();
// Window mode 0 (bulk) or 1 (interactive).
void     FcSrvSetMode (unsigned mode);
// Set while files are in flight.
void     FcSrvSetTransferActive (bool active);
void     FcSrvDropCurrent ();
// FILECLI_STATE_*.
unsigned FcSrvGetState ();
void     FcSrvGetFileProgress (FcSrvProgress * progress);
// The file client's clock: that of the context given to FcSrvStart.
unsigned FcSrvNow ();

//============================================================================
// The task layer, called with no lock of the file-server layer held.
//============================================================================
// A server became current; all 0 when the current server was lost.
void FileCliSetServer (uint32_t executableFileId, uint32_t dependencyTableFileId, uint32_t wordA);
// A complete file; data (MemAlloc'd, compressedBytes long) passes to the
// callee. False when nobody wants the file: it is dropped.
bool FileCliFileReceived (uint32_t fileId, uint32_t crc, unsigned outputBytes, unsigned compressedBytes, void * data);
void FileCliCancelDone (uint32_t lastFileId);
// The server announced the file with sizes out of bounds: one bad copy.
void FileCliFileRefused (uint32_t fileId);
