// Event-recording playback: the input is a recording file; its header and
// every record are read as playback reads them, each within the file.

#include "engine/event/evtlocal.h"
#include "testing/fuzz/fuzzinput.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzCopy file(data, size);
    const uint8_t * cursor = file.data;
    const uint8_t * end = file.data + file.bytes;
    unsigned buildId;
    if (!EvtRecordReadHeader(&cursor, end, &buildId))
        return 0;
    unsigned id, bytes;
    bool source;
    while (const uint8_t * record = (const uint8_t *) EvtRecordRead(&cursor, end, &id, &bytes, &source)) {
        FUZZ_CHECK(record >= file.data && bytes <= (size_t) (end - record) && cursor == record + bytes);
        FUZZ_CHECK(id < EVENT_RECORD_IDS);
        // Every byte of the record is read, as a handler would.
        unsigned sum = 0;
        for (unsigned i = 0; i < bytes; ++i)
            sum += record[i];
        (void) sum;
    }
    return 0;
}
