// Preference blobs from the servers: the first byte picks the account (even)
// or the character (odd) location, the rest is the blob, of any version.
// Whatever it sets, the blob written from it must read back to the same
// settings: writing again gives the same bytes.

#include "testing/fuzz/fuzzinput.h"
#include "testing/fuzz/fuzzpref.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzInput input(data, size);
    unsigned  location = input.U8() & 1 ? PREF_LOCATION_CHAR : PREF_LOCATION_ACCT;
    size_t    bytes;
    const uint8_t * rest = input.Rest(&bytes);
    FuzzCopy  blob(rest, bytes);

    FuzzPrefReset();
    PrefDataLoad(location, blob.bytes, blob.bytes ? blob.data : nullptr);
    TArray<uint8_t> first, second;
    PrefDataBuild(location, &first);
    FuzzPrefReset();
    PrefDataLoad(location, first.Count(), first.Ptr());
    PrefDataBuild(location, &second);
    FUZZ_CHECK(first.Count() == second.Count() && !memcmp(first.Ptr(), second.Ptr(), first.Count()));
    return 0;
}
