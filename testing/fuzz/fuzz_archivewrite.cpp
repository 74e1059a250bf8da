// Archive writes: a program of writes, deletes, links, completions and
// reopens on a fresh archive, checked against a model of what each file id
// holds. Only what was saved (the engine saves with auto-flush on and its
// writes done) survives a reopen.

#include "testing/fuzz/fuzzarchive.h"

#include <map>
#include <set>

namespace {

using Key = std::pair<uint32_t, unsigned>;  // file id, stream

void Check (MemDisk * disk, const std::map<Key, std::string> & model, const std::set<uint32_t> & unknown) {
    for (const auto & [key, data] : model) {
        if (unknown.count(key.first))
            continue;
        std::string stored = disk->ReadStored(key.first, key.second);
        FUZZ_CHECK(stored == data);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzInput in(data, size);
    MemDisk disk;
    FUZZ_CHECK(disk.Open(true));
    std::map<Key, std::string> model;  // as ReadStored gives it
    std::set<uint32_t>         unknown;  // ids linked: their content is not modelled
    auto committed = model;
    auto committedUnknown = unknown;
    auto pump = [&] {
        disk.Pump();
        if (!disk.engine->IsDirty() && !disk.engine->IsSaving()) {
            committed = model;
            committedUnknown = unknown;
        }
    };
    for (unsigned steps = 0; !in.Empty() && steps < 256; ++steps) {
        unsigned op = in.U8() % 6;
        uint32_t id = 1 + in.U8() % 8;
        if (op == 0) {
            unsigned stream = in.U8() % 3;
            size_t bytes;
            const uint8_t * p = in.Bytes(1 + in.U8(), &bytes);
            if (!bytes)
                break;
            disk.engine->Write(id, stream, p, (unsigned) bytes, 0);
            model[{id, stream}] = std::string((const char *) p, bytes);
        }
        else if (op == 1) {
            bool known = disk.engine->FindStream(id, 0) || disk.engine->FindStream(id, 1)
                         || disk.engine->FindStream(id, 2);
            bool deleted = disk.engine->Delete(id);
            FUZZ_CHECK(deleted || !known || unknown.count(id));
            for (unsigned stream = 0; stream < 3; ++stream)
                model[{id, stream}] = "<missing>";
        }
        else if (op == 2) {
            uint32_t existing = 1 + in.U8() % 8;
            if (disk.engine->Link(id, existing)) {
                unknown.insert(id);
                unknown.insert(existing);
            }
        }
        else if (op == 3)
            pump();
        else if (op == 4)
            disk.engine->SetAutoFlush(in.U8() & 1);
        else {
            pump();
            disk.Close();
            FUZZ_CHECK(disk.Open(true));
            model = committed;
            unknown = committedUnknown;
        }
        // Reads come from the disk: the queued writes must be on it first.
        pump();
        Check(&disk, model, unknown);
    }
    pump();
    disk.Close();
    FUZZ_CHECK(disk.Open(false));
    Check(&disk, committed, committedUnknown);
    FuzzArchiveReadAll(&disk);
    disk.Close();
    return 0;
}
