// The file-id lists of mission manifests: a count, the first id, then one
// delta per further id. Every read is checked against the list's end.

#include "client/mission/msclimanlist.h"

bool MissionManifestDecode (unsigned bytes, const uint8_t data[], TArray<uint32_t> * ids) {
    if (bytes < 2)
        return bytes == 0;
    unsigned count = (unsigned) data[0] | (unsigned) data[1] << 8;
    if (!count)
        return true;
    if (bytes < 6)
        return false;
    ids->Reserve(count);
    uint32_t id = MissionGet32(data + 2);
    ids->Add(id);
    for (unsigned at = 6; at < bytes;) {
        uint8_t b = data[at++];
        if (b < 254) {
            id += b + 1u;
        } else if (b == 254) {
            if (bytes - at < 2)
                return false;
            id += ((unsigned) data[at] | (unsigned) data[at + 1] << 8) + 255u;
            at += 2;
        } else {
            if (bytes - at < 4)
                return false;
            id += MissionGet32(data + at);
            at += 4;
        }
        ids->Add(id);
    }
    return true;
}
