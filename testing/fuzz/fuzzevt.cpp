// The event recorder's file writer for this build: the layer's own one sits
// with its playback, which needs the rest of the event layer.

#include "engine/event/evtlocal.h"

#include <cstdio>
#include <string>

bool EvtFileWriteAll (const wchar_t filename[], unsigned pieces, const void * const data[], const unsigned bytes[]) {
    std::string path;
    for (const wchar_t * c = filename; *c; ++c)
        path += (char) *c;
    FILE * f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    for (unsigned i = 0; i < pieces; ++i)
        fwrite(data[i], 1, bytes[i], f);
    return fclose(f) == 0;
}
