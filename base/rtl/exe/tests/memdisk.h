#pragma once
// An in-memory disk for the archive engine: asynchronous operations queue up
// and run, in order, when the test pumps them. A write limit models a
// process killed after its k-th write; a failing write models an I/O error.

#include "base/os/exeio.h"
#include "base/rtl/crc.h"
#include "base/rtl/exe/exearchive.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

class MemDisk {
public:
    std::vector<uint8_t> bytes;
    ArchiveEngine *      engine = nullptr;
    unsigned             writes = 0;             // writes that reached the disk
    unsigned             writeLimit = ~0u;       // writes after this many are lost
    unsigned             failWrite = ~0u;        // this write (0-based) reports an error
    bool                 failFlushes = false;
    bool                 failReads = false;      // synchronous reads report an error
    std::string *        active = nullptr;       // the buffer readActive fills

    ArchiveIo Io (bool writable) {
        ArchiveIo io = {};
        io.param      = this;
        io.readSync   = ReadSync;
        io.readActive = ReadActive;
        if (writable) {
            io.writeSync  = WriteSync;
            io.writeAsync = WriteAsync;
            io.flush      = Flush;
            io.notify     = Notify;
        }
        return io;
    }

    ArchiveEngine * Open (bool writable, FArchiveProgress progress = nullptr) {
        engine = ArchiveEngine::Open(bytes.size(), writable, Io(writable), progress);
        return engine;
    }
    void Close () {
        if (engine)
            ArchiveEngine::Destroy(engine);
        engine = nullptr;
    }
    bool Crashed () const { return writes >= writeLimit; }

    // Runs queued operations until none is left or the process "dies".
    void Pump () {
        while (!queue.empty() && !Crashed()) {
            Op op = queue.front();
            queue.pop_front();
            unsigned result = FILE_SUCCESS;
            if (op.code == IO_OP_WRITE)
                result = Apply(op.offset, op.data.data(), (unsigned) op.data.size());
            else if (op.code == IO_OP_FLUSH && failFlushes)
                result = FILE_ERROR_UNREACHABLE;
            if (Crashed())
                break;
            engine->OnIo(op.code, result);
        }
        if (Crashed())
            queue.clear();
    }
    size_t Pending () const { return queue.size(); }

    // The stored bytes of a stream, or "<corrupt>" when its crc fails.
    std::string ReadStored (uint32_t fileId, unsigned stream) {
        ArchiveStreamInfo info;
        if (!engine->GetStreamInfo(fileId, stream, &info))
            return "<missing>";
        std::string data;
        active = &data;
        uint32_t crc = engine->ReadStream(info.entry);
        active = nullptr;
        if (data.size() != info.bytes || CrcCompute(0, data.data(), data.size()) != crc)
            return "<corrupt>";
        return data;
    }

    uint32_t Get32 (uint64_t offset) const { return ArchiveGet32(bytes.data() + offset); }
    uint64_t Get64 (uint64_t offset) const { return ArchiveGet64(bytes.data() + offset); }

private:
    struct Op {
        unsigned             code;
        uint64_t             offset;
        std::vector<uint8_t> data;
    };
    std::deque<Op> queue;

    // Write number writes (0-based) reaches the disk only below the limit.
    unsigned Apply (uint64_t offset, const void * data, unsigned count) {
        unsigned index = writes++;
        if (index >= writeLimit)
            return FILE_SUCCESS;
        if (index == failWrite)
            return FILE_ERROR_UNREACHABLE;
        if (bytes.size() < offset + count)
            bytes.resize(offset + count);
        memcpy(bytes.data() + offset, data, count);
        return FILE_SUCCESS;
    }

    static unsigned ReadSync (void * param, void * buffer, uint64_t offset, unsigned count) {
        MemDisk * disk = (MemDisk *) param;
        memset(buffer, 0, count);
        if (disk->failReads)
            return FILE_ERROR_UNREACHABLE;
        if (offset < disk->bytes.size())
            memcpy(buffer, disk->bytes.data() + offset, std::min<uint64_t>(count, disk->bytes.size() - offset));
        return FILE_SUCCESS;
    }
    static void ReadActive (void * param, uint64_t offset, unsigned count) {
        MemDisk * disk = (MemDisk *) param;
        disk->active->resize(count);
        ReadSync(param, disk->active->data(), offset, count);
    }
    static unsigned WriteSync (void * param, const void * data, uint64_t offset, unsigned count) {
        return ((MemDisk *) param)->Apply(offset, data, count);
    }
    static void WriteAsync (void * param, const void * data, uint64_t offset, unsigned count, bool) {
        const uint8_t * p = (const uint8_t *) data;
        ((MemDisk *) param)->queue.push_back({IO_OP_WRITE, offset, std::vector<uint8_t>(p, p + count)});
    }
    static void Flush (void * param) {
        ((MemDisk *) param)->queue.push_back({IO_OP_FLUSH, 0, {}});
    }
    static void Notify (void * param) {
        ((MemDisk *) param)->queue.push_back({IO_OP_NOTIFY, 0, {}});
    }
};
