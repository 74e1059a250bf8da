#include "engine/map/env/envname.h"

#include "base/os/oslock.h"
#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

#include <cstddef>
#include <cstring>

namespace {

struct EnvName {
    unsigned refs;
    wchar_t  text[1];
};

struct EnvNameTable {
    CCritSect         lock;
    TArray<EnvName *> names{ 8 };
};

EnvNameTable & EnvNames () {
    static EnvNameTable s_table;
    return s_table;
}

EnvName * EnvNameRecordOf (const wchar_t * text) {
    return (EnvName *) ((const char *) text - offsetof(EnvName, text));
}

}  // namespace

const wchar_t * EnvNameAcquire (const wchar_t name[]) {
    if (!name)
        return nullptr;
    EnvNameTable & table = EnvNames();
    CLockGuard     guard(table.lock);
    for (EnvName * record : table.names) {
        if (record->text == name || !StrCmpI(record->text, name)) {
            ++record->refs;
            return record->text;
        }
    }
    const size_t length = StrLen(name);
    EnvName *    record = (EnvName *) MEM_ALLOC(offsetof(EnvName, text) + (length + 1) * sizeof(wchar_t));
    record->refs = 1;
    memcpy(record->text, name, (length + 1) * sizeof(wchar_t));
    table.names.Add(record);
    return record->text;
}

void EnvNameRelease (const wchar_t * name) {
    if (!name)
        return;
    EnvNameTable & table  = EnvNames();
    EnvName *      record = EnvNameRecordOf(name);
    CLockGuard     guard(table.lock);
    ASSERT(record->refs);
    if (--record->refs)
        return;
    for (unsigned i = 0; i < table.names.Count(); ++i) {
        if (table.names[i] == record) {
            table.names.DeleteUnordered(i);
            break;
        }
    }
    MemFree(record);
}

unsigned EnvNameCount () {
    EnvNameTable & table = EnvNames();
    CLockGuard     guard(table.lock);
    return table.names.Count();
}
