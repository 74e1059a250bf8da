// Mission manifest file-id lists from the game server: the input is the
// list's bytes. Every id takes at least one byte, and a list whose count is
// 0 has no ids.

#include "client/mission/msclimanlist.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    if (size > (1u << 20))
        return 0;
    TArray<uint32_t> ids;
    MissionManifestDecode((unsigned) size, data, &ids);
    if (ids.Count() > size)
        abort();
    if (size >= 2 && (data[0] | data[1] << 8) == 0 && ids.Count())
        abort();
    return 0;
}
