// Character summary blobs from the server: the input is the blob. A blob that
// decodes is encoded and decoded again and must give the same summary.

#include "client/char/chardata.h"
#include "testing/fuzz/fuzzinput.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzCopy    blob(data, size);
    CharSummary summary;
    bool        converted;
    if (!CharSummaryDecode((unsigned) blob.bytes, blob.data, &summary, &converted))
        return 0;
    TArray<uint8_t> encoded;
    CharSummaryEncode(summary, &encoded);
    CharSummary again;
    if (!CharSummaryDecode(encoded.Count(), encoded.Ptr(), &again, &converted) || converted ||
        memcmp(&summary, &again, sizeof(summary)))
        abort();
    return 0;
}
