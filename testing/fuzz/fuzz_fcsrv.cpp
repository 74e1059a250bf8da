// Records from a file server: u8 flags (bit 0: the server is the current
// one; bit 1: received files are wanted; bit 2: the fast mode), u8 split
// count and u16 split points, then the stream the server sends. Received in
// those pieces, with what a call leaves unconsumed handed again with the
// next piece as the socket layer does, it must deliver exactly the files
// and the verdict it delivers received whole.

#include "net/filecli/fcsrvlocal.h"
#include "base/rtl/mem.h"
#include "testing/fuzz/fuzzinput.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Received {
    uint32_t             fileId;
    uint32_t             crc;
    unsigned             outputBytes;
    std::vector<uint8_t> data;
    bool operator== (const Received &) const = default;
};

std::vector<Received> s_files;
bool                  s_wanted;
unsigned              s_cancels;

struct Outcome {
    bool                  ok;
    std::vector<Received> files;
    unsigned              cancels;
    bool operator== (const Outcome &) const = default;
};

Outcome ReceiveAll (const std::vector<uint8_t> & stream, const std::vector<size_t> & splits, bool current) {
    s_files.clear();
    s_cancels = 0;
    FileServer * srv = new FileServer({}, 0, 0);
    srv->sock        = (IoSocket *) srv;  // sends go nowhere in this build
    s_fcSrv.currSrv  = current ? srv : nullptr;
    std::vector<uint8_t> pending;
    bool ok = true;
    size_t from = 0;
    for (size_t i = 0; i <= splits.size() && ok; ++i) {
        size_t to = i < splits.size() ? splits[i] : stream.size();
        pending.insert(pending.end(), stream.begin() + from, stream.begin() + to);
        from = to;
        // An exact copy, so that a read past what arrived leaves the block.
        FuzzCopy arrived(pending.data(), pending.size());
        unsigned consumed = 0;
        ok = FcSrvReceive(srv, arrived.data, arrived.bytes, &consumed);
        if (ok) {
            FUZZ_CHECK(consumed <= pending.size());
            pending.erase(pending.begin(), pending.begin() + consumed);
        }
    }
    s_fcSrv.currSrv = nullptr;
    FcSrvFreeFile();
    MemFree(srv->msgAlloc);
    delete srv;
    return { ok, s_files, s_cancels };
}

} // namespace

bool FileCliFileReceived (uint32_t fileId, uint32_t crc, unsigned outputBytes, unsigned compressedBytes, void * data) {
    FUZZ_CHECK(data && outputBytes && compressedBytes && outputBytes <= FILECLI_FILE_MAX_BYTES &&
               compressedBytes <= FILECLI_FILE_MAX_BYTES);
    const uint8_t * bytes = (const uint8_t *) data;
    s_files.push_back({ fileId, crc, outputBytes, std::vector<uint8_t>(bytes, bytes + compressedBytes) });
    MemFree(data);
    return s_wanted;
}

void FileCliCancelDone (uint32_t) {
    ++s_cancels;
}

void FileCliSetServer (uint32_t, uint32_t, uint32_t) {}

void FileCliFileRefused (uint32_t) {}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzInput in(data, size);
    unsigned  flags      = in.U8();
    unsigned  splitCount = in.U8() % 8;
    std::vector<uint16_t> points;
    for (unsigned i = 0; i < splitCount; ++i)
        points.push_back((uint16_t) in.U16());
    size_t          bytes;
    const uint8_t * rest = in.Rest(&bytes);
    std::vector<uint8_t> stream(rest, rest + bytes);
    s_wanted   = flags & 2;
    s_fcSrv.mode = (flags >> 2) & 1;

    Outcome whole = ReceiveAll(stream, {}, flags & 1);
    std::vector<size_t> splits;
    for (uint16_t point : points)
        if (stream.size())
            splits.push_back(point % stream.size());
    std::sort(splits.begin(), splits.end());
    splits.erase(std::unique(splits.begin(), splits.end()), splits.end());
    Outcome split = ReceiveAll(stream, splits, flags & 1);
    FUZZ_CHECK(split == whole);
    return 0;
}
