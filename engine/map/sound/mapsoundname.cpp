// The map sound's interned names: a table of their own, whose records count
// their holders with interlocked operations.

#include "engine/map/sound/mapsound.h"

#include "base/rtl/handle.h"
#include "base/rtl/hash.h"

namespace {

struct SoundName : RefObject, THashKeyStrCopyI {
    explicit SoundName (const wchar_t name[]) : THashKeyStrCopyI(name) {}
    THashLink link;
};

THash<SoundName, THashKeyStrI> & SoundNames () {
    static THash<SoundName, THashKeyStrI> s_names(&SoundName::link);
    return s_names;
}

}  // namespace

const wchar_t * MapSoundNameAcquire (const wchar_t name[]) {
    if (!name)
        return nullptr;
    SoundName * record = SoundNames().Find(THashKeyStrI(name));
    if (!record) {
        record = new SoundName(name);
        SoundNames().Add(record);
    }
    record->AddRef();
    return record->GetString();
}

void MapSoundNameRelease (const wchar_t * name) {
    if (!name)
        return;
    SoundName * record = SoundNames().Find(THashKeyStrI(name));
    if (!record)
        ErrorAssert("obj", __FILE__, __LINE__);
    // The last reference deletes the record, which leaves the table.
    record->Release();
}

unsigned MapSoundNameCount () {
    unsigned count = 0;
    for (const SoundName * record = SoundNames().Head(); record; record = SoundNames().Next(record))
        ++count;
    return count;
}
