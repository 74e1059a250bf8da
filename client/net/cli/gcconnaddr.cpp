// The last good authentication address: file 2, stream 2, {NetAddress, uint32
// seconds since 2001}, little-endian field by field.

#include "client/net/cli/gclocal.h"

#include "base/rtl/file.h"
#include "base/rtl/time.h"

#include <cstring>

namespace {

bool       s_written;
NetAddress s_lastWritten;

void Put (uint8_t *& p, uint32_t value, unsigned bytes) {
    for (unsigned b = 0; b < bytes; ++b)
        *p++ = (uint8_t) (value >> (8 * b));
}

uint32_t Get (const uint8_t *& p, unsigned bytes) {
    uint32_t value = 0;
    for (unsigned b = 0; b < bytes; ++b)
        value |= (uint32_t) *p++ << (8 * b);
    return value;
}

} // namespace

NetAddress GcConnLoadLastAddress () {
    NetAddress addr = {};
    HFile      file = ArchiveOpenFile(nullptr, GC_FILE_ID_CLIENT, GC_STREAM_LAST_ADDR, FILE_OPEN_READ, nullptr);
    if (!file)
        return addr;
    unsigned     bytes;
    const void * data = FileGetData(file, &bytes);
    if (data && bytes == GC_LAST_ADDR_BYTES) {
        const uint8_t * p = (const uint8_t *) data;
        NetAddress      stored;
        stored.family = (uint16_t) Get(p, 2);
        stored.port   = (uint16_t) Get(p, 2);
        stored.ip     = Get(p, 4);
        memcpy(stored.zero, p, sizeof(stored.zero));
        p += sizeof(stored.zero);
        uint32_t time = Get(p, 4);
        if (TimeGetSeconds() - time < GC_LAST_ADDR_VALID_SECONDS)
            addr = stored;
    }
    FileReleaseData(file, data);
    HandleClose(file);
    return addr;
}

void GcConnSaveLastAddress (const NetAddress & address) {
    if (s_written && !memcmp(&s_lastWritten, &address, sizeof(address)))
        return;
    uint8_t   record[GC_LAST_ADDR_BYTES];
    uint8_t * p = record;
    Put(p, address.family, 2);
    Put(p, address.port, 2);
    Put(p, address.ip, 4);
    memcpy(p, address.zero, sizeof(address.zero));
    p += sizeof(address.zero);
    Put(p, TimeGetSeconds(), 4);
    HFile file = ArchiveOpenFile(nullptr, GC_FILE_ID_CLIENT, GC_STREAM_LAST_ADDR, FILE_OPEN_WRITE, nullptr);
    if (!file)
        return;
    FileWrite(file, record, sizeof(record));
    HandleClose(file);
    s_written     = true;
    s_lastWritten = address;
}

void GcConnTestForgetLastAddress () {
    s_written = false;
}
