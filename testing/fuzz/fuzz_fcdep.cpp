// The dependency table the file servers publish: the input is the table. A
// table that loads lists the same entries as its pair reading, and the
// expansion of every base id it holds gives each entry exactly once, cycles
// and missing dependencies included.

#include "net/filecli/fctasklocal.h"
#include "testing/fuzz/fuzzinput.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_set>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzCopy       table(data, size);
    TArray<FcPair> pairs;
    unsigned       code = FcDepParse(table.data, table.bytes);
    FUZZ_CHECK(code == FcDepParsePairs(table.data, table.bytes, &pairs));
    if (code) {
        FUZZ_CHECK(!FcDepCount());
        return 0;
    }

    std::unordered_set<uint32_t> loaded;
    for (const FcPair & pair : pairs)
        if (!((pair.fileId | pair.baseId) & FILECLI_SAVED_SLOT))
            loaded.insert(pair.baseId);
    FUZZ_CHECK(FcDepCount() == loaded.size());

    for (bool noDependencies : { false, true }) {
        TArray<FcPair> expanded;
        for (const FcPair & pair : pairs)
            expanded.Add(pair);
        FcDepState state;
        FcDepExpand(&expanded, &state, noDependencies);
        std::unordered_set<uint32_t> seen;
        for (const FcPair & pair : expanded) {
            FUZZ_CHECK(loaded.count(pair.baseId));
            FUZZ_CHECK(seen.insert(pair.baseId).second);
        }
        FUZZ_CHECK(seen.size() == loaded.size());
    }
    FcDepClear();
    return 0;
}
